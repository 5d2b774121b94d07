// Draws ImGui's draw data with as few, and as cheap, draw calls as the picture allows. On a
// software rasteriser a texture read costs about three times a blended fill, so commands on
// the white texture (panels, buttons, borders, shadows) go through a program that reads no
// texture; text and images are textured as usual. Commands are regrouped by texture and clip
// rectangle wherever no other command in between overlaps them, so a screen of buttons and
// labels is two draws, not one per widget. It can also render a draw list into a texture of
// its own (a baked outlined text), drawn afterwards with premultiplied blending.
#pragma once
#include <imgui.h>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

// How a batch is shaded.
enum class UiShading : std::uint8_t {
    solid,          // the vertex colour only
    textured,       // vertex colour times the texture
    premultiplied,  // a baked texture whose colour is already multiplied by its alpha
};

struct UiBatch {
    unsigned texture = 0;
    ImVec4 clip;  // ImGui points: min x, min y, max x, max y
    UiShading shading = UiShading::textured;
    std::uint32_t first_index = 0, index_count = 0;  // in UiBatchPlan::indices
};

struct UiBatchPlan {
    std::vector<ImDrawVert> vertices;  // every draw list's vertices, one after another
    std::vector<std::uint32_t> indices;  // into `vertices`, in batch order
    std::vector<UiBatch> batches;
    int count(UiShading s) const;
};

// Regroups `data`'s commands into batches of one texture and clip rectangle, keeping the order
// of every two commands whose areas overlap. `white` is the texture that draws solid colour;
// textures in `premultiplied` are baked ones. User callbacks are not supported: a command with
// one is skipped.
void plan_ui_batches(const ImDrawData& data, unsigned white, const std::unordered_set<unsigned>& premultiplied,
                     UiBatchPlan& out);

// Renders draw lists into a texture (outlined text baked once). The desktop renderer does it
// with GL; tests count the calls.
class UiTextureBaker {
public:
    virtual ~UiTextureBaker() = default;
    // Renders `list` (ImGui points) inside the pixel rectangle at `origin` (whole pixels, y
    // down) of `width` x `height` into a new texture, premultiplied; 0 when it cannot.
    virtual unsigned bake(const ImDrawList& list, ImVec2 origin, int width, int height, float pixels_per_point) = 0;
    virtual void release(unsigned texture) = 0;
};

class UiGlRenderer : public UiTextureBaker {
public:
    UiGlRenderer() = default;
    ~UiGlRenderer() override;
    UiGlRenderer(const UiGlRenderer&) = delete;
    UiGlRenderer& operator=(const UiGlRenderer&) = delete;

    // Compiles the programs; false (with `error()`) when the context cannot run them.
    bool init();
    const std::string& error() const { return error_; }

    // (Re)uploads the font atlas as a one-channel texture and gives it to the atlas as its id.
    void upload_font_atlas(ImFontAtlas& atlas);
    bool has_font_texture() const { return font_texture_ != 0; }

    // Draws the frame's draw data into the current framebuffer (`white` draws solid colour),
    // leaving the GL state as it found it.
    void render(const ImDrawData& data, unsigned white);

    unsigned bake(const ImDrawList& list, ImVec2 origin, int width, int height, float pixels_per_point) override;
    void release(unsigned texture) override;

    // The last render's batches (draw calls) by shading.
    int draws_last_frame(UiShading s) const { return plan_.count(s); }

private:
    struct SavedState;
    void draw_batches(const UiBatchPlan& plan, const float projection[16], int framebuffer_height, ImVec2 clip_offset,
                      ImVec2 clip_scale);

    std::string error_;
    unsigned solid_program_ = 0, textured_program_ = 0;
    int solid_projection_ = -1, textured_projection_ = -1;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    unsigned font_texture_ = 0;
    unsigned bake_fbo_ = 0;
    std::unordered_set<unsigned> baked_;
    UiBatchPlan plan_;
    UiBatchPlan bake_plan_;
};

}  // namespace engine
