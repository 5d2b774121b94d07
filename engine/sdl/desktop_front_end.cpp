#include "engine/sdl/desktop_front_end.h"

#include <GL/glew.h>
#include <SDL.h>
#include <imgui.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/overlay.h"
#include "engine/media/assets.h"
#include "engine/media/audio.h"
#include "engine/media/texture.h"
#include "engine/sdl/desktop_input.h"
#include "engine/sdl/sdl_audio.h"
#include "engine/gl/gl_loader.h"
#include "engine/gl/gl_renderer.h"
#include "engine/gl/imgui_ui.h"
#include "engine/render/overlay_draw.h"
#include "engine/render/scene_render.h"
#include "engine/gl/ui_fonts.h"
#include "engine/gl/ui_gl.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

constexpr int mipmaps_per_frame = 2;

struct ScreenCover {
    std::size_t index;
    Vec2 uv_min, uv_max;  // the texture coordinates at the screen's top-left and bottom-right
};

// The last UI command that is an opaque, unturned, unclipped quad covering the whole screen.
std::optional<ScreenCover> screen_cover(const std::vector<UiDrawCommand>& commands, Vec2 screen, GlRenderer& renderer) {
    for (std::size_t i = commands.size(); i-- > 0;) {
        const UiDrawCommand& c = commands[i];
        if (c.kind != UiDrawCommand::Kind::quad || c.clipped || c.color.a < 0.999f) continue;
        const auto& p = c.corners;  // lower-left, lower-right, upper-right, upper-left
        const bool upright = p[0].y == p[1].y && p[2].y == p[3].y && p[0].x == p[3].x && p[1].x == p[2].x;
        if (!upright || p[0].x > 0 || p[0].y > 0 || p[2].x < screen.x || p[2].y < screen.y) continue;
        if (!renderer.opaque(c.texture)) continue;
        // Texture coordinates along the quad's edges, where the screen's edges cut them.
        auto at = [&](float x, float y) {
            const float tx = (x - p[0].x) / std::max(p[1].x - p[0].x, 1e-3f);
            const float ty = (y - p[0].y) / std::max(p[3].y - p[0].y, 1e-3f);
            const Vec2 bottom = c.uvs[0] + (c.uvs[1] - c.uvs[0]) * tx, top = c.uvs[3] + (c.uvs[2] - c.uvs[3]) * tx;
            return bottom + (top - bottom) * ty;
        };
        return ScreenCover{i, at(0, screen.y), at(screen.x, 0)};
    }
    return std::nullopt;
}

class DesktopFrontEnd : public FrontEnd {
public:
    ~DesktopFrontEnd() override {
        input_.close_devices();
        texts_.reset();
        ui_gl_.reset();
        if (imgui_) ImGui::DestroyContext(imgui_);
        renderer_.reset();
        if (gl_) SDL_GL_DeleteContext(gl_);
        if (window_) SDL_DestroyWindow(window_);
        if (sensors_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
        if (sdl_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    }

    bool open(const DesktopOptions& o) {
        options_ = o;
        // A display that is there but busy (a server still closing our last connection) makes
        // SDL fall back to its off-screen driver; with DISPLAY set, try again briefly first.
        const char* display = std::getenv("DISPLAY");
        const int attempts = display && *display ? 4 : 1;
        std::string problem;
        for (int attempt = 0; attempt < attempts; ++attempt) {
            if (attempt > 0) SDL_Delay(250);
            if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
                problem = SDL_GetError();
                continue;
            }
            const char* driver = SDL_GetCurrentVideoDriver();
            if (driver && std::string(driver) != "dummy" && std::string(driver) != "offscreen") {
                sdl_ = true;
                break;
            }
            problem = driver ? driver : "no video driver";
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        }
        if (!sdl_) return fail("no display", problem);
        // Tilt steering where the device has an accelerometer; none is no problem.
        sensors_ = SDL_InitSubSystem(SDL_INIT_SENSOR) == 0;
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        // OpenGL ES 3.0 when asked for, and when no 3.3 core context can be made: the renderer
        // runs on both, from one shader source.
        std::string why_es = "asked for by --gles";
        if (!o.gles) {
            set_context_attributes(false);
            if (!open_window(o)) return fail("cannot open a window", SDL_GetError());
            gl_ = SDL_GL_CreateContext(window_);
            if (!gl_) why_es = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        }
        if (!gl_) {
            set_context_attributes(true);
            if (window_) gl_ = SDL_GL_CreateContext(window_);
            // The window made for a core context may not take an ES one (where SDL draws ES
            // through EGL): a fresh window loads the library for it.
            if (!gl_) {
                if (window_) SDL_DestroyWindow(window_);
                window_ = nullptr;
                if (!open_window(o)) return fail("cannot open a window", SDL_GetError());
                gl_ = SDL_GL_CreateContext(window_);
            }
            if (!gl_) return fail(o.gles ? "no OpenGL ES 3.0 context" : why_es + ", nor an OpenGL ES 3.0 one", SDL_GetError());
            log_info("OpenGL ES 3.0 context: " + why_es);
        }
        SDL_GL_MakeCurrent(window_, gl_);
        SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
        if (std::string problem = gl::load_gl_functions(SDL_GL_GetProcAddress); !problem.empty())
            return fail("cannot load OpenGL", problem);
        renderer_ = std::make_unique<GlRenderer>();
        if (!renderer_->init()) return fail("renderer", renderer_->error());
        ui_gl_ = std::make_unique<UiGlRenderer>();
        if (!ui_gl_->init()) return fail("UI renderer", ui_gl_->error());
        texts_ = std::make_unique<UiTextCache>(*ui_gl_);

        IMGUI_CHECKVERSION();
        imgui_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // nothing written next to the binary
        io.LogFilename = nullptr;
        fonts_.emplace(o.fonts);
        // ImGui only draws here (our UI takes the input), so it needs no platform backend: the
        // frame sets its display size, and no mouse cursors are loaded for it at start-up.
        io.BackendRendererName = "pickup_ui_gl";
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;  // our indices are 32-bit
        std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        if (!version.starts_with("OpenGL")) version = "OpenGL " + version;  // ES names itself
        log_info("Window: " + std::to_string(o.width) + "x" + std::to_string(o.height) + ", " + version + " on " +
                 reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        return true;
    }

    bool begin_frame(Engine& engine) override {
        // Work the first frame does not need waits until it is on screen: opening the sound
        // device takes about a tenth of a second, and mipmaps are built a few images a frame.
        if (shown_any_) {
            if (!audio_tried_ && options_.open_audio) {
                audio_tried_ = true;
                if (auto device = open_sdl_audio()) AudioSystem::of(engine).set_device(std::move(device));
            }
            renderer_->finish_uploads(mipmaps_per_frame);
        }
        update_screen(engine);
        input_.begin_frame(engine);
        SDL_Event e;
        bool quit = false;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: quit = true; break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) update_screen(engine);
                    else if (e.window.event == SDL_WINDOWEVENT_LEAVE) UiSystem::of(engine).pointer_hover(std::nullopt);
                    input_.handle(engine, e, screen_, pixels_per_point());  // focus and minimising pause the app
                    break;
                default: input_.handle(engine, e, screen_, pixels_per_point()); break;
            }
        }
        if (quit) engine.request_quit();
        return !engine.quit_requested();
    }

    void end_frame(Engine& engine) override {
        draw(engine);
        SDL_GL_SwapWindow(window_);
        shown_any_ = true;
    }

    double now_seconds() override {
        return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
    }

    void leave_out(unsigned parts) { renderer_->left_out = parts; }

    bool screenshot(Engine& engine, const std::string& path) {
        draw(engine);
        int w = static_cast<int>(screen_.x), h = static_cast<int>(screen_.y);
        auto pixels = renderer_->read_pixels(w, h);
        if (!write_png(path, w, h, pixels)) {
            log_error("Screenshot: cannot write " + path);
            return false;
        }
        log_info("Screenshot: " + path + " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
        return true;
    }

private:
    static void set_context_attributes(bool es) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    }

    bool open_window(const DesktopOptions& o) {
        window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        return window_ != nullptr;
    }

    bool fail(const std::string& what, const std::string& detail) {
        log_info("No display available (" + what + ": " + detail + "): running headless");
        return false;
    }

    float pixels_per_point() const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        return ww > 0 ? screen_.x / static_cast<float>(ww) : 1.0f;
    }

    // The UI and the overlay lay out for the drawable size.
    void update_screen(Engine& engine) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        screen_ = {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
        UiSystem::of(engine).set_screen_size(screen_);
        Overlay::of(engine).set_screen_size(screen_);
    }

    void draw(Engine& engine) {
        UiSystem& ui = UiSystem::of(engine);
        update_screen(engine);
        ui.layout();
        auto commands = ui.draw_list();
        append_overlay_commands(Overlay::of(engine), commands);  // last: above every canvas

        // An opaque picture over the whole screen (a menu's background) hides the scene and
        // every command before it: it is drawn once, unblended, and they are not drawn at all.
        const int w = static_cast<int>(screen_.x), h = static_cast<int>(screen_.y);
        std::optional<UiDrawCommand> backdrop;
        Vec2 backdrop_uv_min, backdrop_uv_max;
        if (auto cover = screen_cover(commands, screen_, *renderer_)) {
            backdrop = std::move(commands[cover->index]);
            backdrop_uv_min = cover->uv_min;
            backdrop_uv_max = cover->uv_max;
            commands.erase(commands.begin(), commands.begin() + static_cast<std::ptrdiff_t>(cover->index) + 1);
        }

        // Sizes new to the font atlas are baked before the frame that draws them; texts baked
        // with the old fonts go with them.
        if (fonts_->prepare(commands) || !ui_gl_->has_font_texture()) {
            texts_->clear();
            ui_gl_->upload_font_atlas(*ImGui::GetIO().Fonts);
        }
        // The UI is laid out (and new outlined texts baked off screen) before the scene is
        // drawn, so the window's picture is drawn in one go.
        {
            ImGuiIO& io = ImGui::GetIO();
            int ww = 0, wh = 0;
            SDL_GetWindowSize(window_, &ww, &wh);
            io.DisplaySize = ImVec2(static_cast<float>(std::max(ww, 1)), static_cast<float>(std::max(wh, 1)));
            io.DisplayFramebufferScale = ImVec2(screen_.x / io.DisplaySize.x, screen_.y / io.DisplaySize.y);
            io.DeltaTime = 1.0f / 60;  // nothing of ImGui's animates
        }
        ImGui::NewFrame();
        ui_extras_.clear();
        draw_ui_with_imgui(
            ImGui::GetForegroundDrawList(), commands, screen_, pixels_per_point(),
            [this](const std::shared_ptr<Texture>& t) { return renderer_->texture_name(t); }, &*fonts_, ui_extras_,
            options_.bake_outlined_text ? texts_.get() : nullptr);
        ImGui::Render();

        if (backdrop) {
            renderer_->draw_backdrop(backdrop->texture, backdrop->color, backdrop_uv_min, backdrop_uv_max, w, h);
        } else {
            if (!meshes_) meshes_.emplace(Assets::of(engine).root(), &Assets::of(engine));
            build_render_list(engine, screen_.x / screen_.y, *meshes_, list_);
            for (const DrawItem& d : list_.items)
                if (!renderer_->has_mesh(d.mesh))
                    if (const MeshData* m = meshes_->get(d.mesh)) renderer_->ensure_mesh(d.mesh, *m);
            renderer_->draw(list_, w, h);
        }
        if (!(renderer_->left_out & frame_ui))
            ui_gl_->render(*ImGui::GetDrawData(), renderer_->texture_name(nullptr), ui_extras_);
    }

    DesktopOptions options_;
    bool sdl_ = false;
    bool sensors_ = false;
    bool audio_tried_ = false;
    bool shown_any_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    ImGuiContext* imgui_ = nullptr;
    std::optional<UiFonts> fonts_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<UiGlRenderer> ui_gl_;
    std::unique_ptr<UiTextCache> texts_;  // after ui_gl_: releases its textures there
    UiExtras ui_extras_;
    std::optional<MeshLibrary> meshes_;  // models resolve against the engine's assets folder
    RenderList list_;
    Vec2 screen_{1280, 720};
    DesktopInput input_;
};

}  // namespace

std::unique_ptr<FrontEnd> make_desktop_front_end(const DesktopOptions& options) {
    auto fe = std::make_unique<DesktopFrontEnd>();
    if (!fe->open(options)) return nullptr;
    return fe;
}

void wait_until_shown(FrontEnd& front_end) {
    if (dynamic_cast<DesktopFrontEnd*>(&front_end)) glFinish();
}

void leave_out(FrontEnd& front_end, unsigned parts) {
    if (auto* desktop = dynamic_cast<DesktopFrontEnd*>(&front_end)) desktop->leave_out(parts);
}

bool write_screenshot(FrontEnd& front_end, Engine& engine, const std::string& path) {
    auto* desktop = dynamic_cast<DesktopFrontEnd*>(&front_end);
    return desktop && desktop->screenshot(engine, path);
}

}  // namespace engine
