// Frame cost of the desktop front end on a test scene of a few hundred objects: a textured
// ground, 300 boxes, cylinders and spheres with shared and own materials, two particle
// systems and a canvas of widgets; and on the game's own scenes (BM_Scene/NAME), loaded as
// the game loads them. The window benchmarks need a display (xvfb-run -a); their "fps"
// counter is frames per second at 1280x720 without vsync.
//
//   render_bench [--scene NAME|FILE.json ...] [--game "GAME OPTIONS" ...] [--without PARTS]
//                [--versus PARTS] [--settle SECONDS] [--frames N] [benchmark options]
// --game takes the game's own options ("--level 13 --pref Time=2"). Without either, the menu
// and the drive demo are measured. --without leaves parts of the scenes' frames out, to show
// what each costs: a comma-separated list of meshes, shadows, ground, sky, water,
// see_through, particles, weather, ui, horizon (the ground past the edges, the hills). --versus draws runs of frames with and without those
// parts in turn and reports both frame times (ms_with, ms_without): on a busy machine a
// steadier measure of what they cost than two separate runs. --settle is the game time before
// the measured frames (1 s); --frames measures that many in one run instead of runs of 5 s,
// fewer when the game ends first: "--level 13 --autopilot" --frames 10000 is the whole level.
// A --data-dir in the game's options is copied into the run's own fresh folder (a timed drive
// with a ghost recorded by an earlier run: "--level-set timed --level 5 --data-dir DIR").
#include <benchmark/benchmark.h>

#include <GL/glew.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sstream>

#include "app/game.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/media/assets.h"
#include "engine/media/material.h"
#include "engine/media/particles.h"
#include "engine/render/camera.h"
#include "engine/sdl/desktop_front_end.h"
#include "engine/render/scene_render.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

namespace engine {
namespace {

constexpr int object_count = 300;

void build_scene(Engine& e) {
    Assets& assets = Assets::of(e);
    Object* cam = e.create_object("Camera");
    cam->set_position({0, 12, -30});
    cam->set_euler_angles({20, 0, 0});
    cam->add_component<Camera>();
    e.create_object("Sun")->add_component<Light>();
    e.find("Sun")->set_euler_angles({50, -30, 0});
    auto* ground = e.create_object("Ground")->add_component<Terrain>();
    TerrainLayer layer;
    layer.diffuse = assets.texture("textures/ground.png");
    ground->set_layers({layer});

    auto crate = assets.material("models/crate.material.json");
    const char* meshes[] = {"box", "cylinder", "sphere"};
    for (int i = 0; i < object_count; ++i) {
        Object* o = e.create_object("Prop" + std::to_string(i));
        o->set_position({static_cast<float>(i % 20) * 3 - 30, 0.5f, static_cast<float>(i / 20) * 3});
        o->set_euler_angles({0, static_cast<float>(i * 17 % 360), 0});
        auto* mr = o->add_component<MeshRenderer>();
        mr->mesh = meshes[i % 3];
        if (i % 2 == 0) {
            mr->materials = {crate};
        } else {
            auto m = std::make_shared<Material>();
            m->color = {0.3f + 0.002f * static_cast<float>(i), 0.4f, 0.7f, 1};
            mr->materials = {m};
        }
    }
    for (float x : {-10.0f, 10.0f}) {
        Object* fx = e.create_object("Sparks");
        fx->set_position({x, 0.5f, 10});
        auto* ps = fx->add_component<ParticleSystem>();
        ps->rate_over_time = 150;
        ps->start_lifetime = 1.5f;
        ps->gravity_modifier = 0.5f;
    }

    Object* canvas = e.create_object("Canvas");
    canvas->add_component<Canvas>();
    auto widget = [&](const char* name, Object* parent, Vec2 pos, Vec2 size) {
        Object* o = e.create_object(name, parent);
        auto* r = o->add_component<RectTransform>();
        r->anchored_position = pos;
        r->size_delta = size;
        o->add_component<Image>()->color = {0.1f, 0.1f, 0.15f, 0.7f};
        return o;
    };
    Object* panel = widget("Panel", canvas, {-400, -200}, {400, 260});
    for (int i = 0; i < 4; ++i) {
        Object* b = widget("Button", panel, {0, 90.0f - 60.0f * static_cast<float>(i)}, {240, 50});
        b->get_component<Image>()->sprite = assets.texture("textures/button.png");
        b->add_component<Button>();
        Object* label = e.create_object("Label", b);
        auto* lr = label->add_component<RectTransform>();
        lr->anchor_min = {0, 0};
        lr->anchor_max = {1, 1};
        lr->size_delta = {0, 0};
        label->add_component<Text>()->text = "Button " + std::to_string(i);
    }
    Object* slider = widget("Slider", canvas, {300, -300}, {400, 30});
    slider->add_component<Slider>()->set_value(0.4f);
    Object* meter = widget("Meter", canvas, {550, 250}, {120, 120});
    auto* img = meter->get_component<Image>();
    img->type = Image::Type::filled;
    img->fill_method = Image::FillMethod::radial_360;
    img->fill_amount = 0.7f;
}

void BM_BuildRenderList(benchmark::State& state) {
    log_set_stdout(false);
    Engine e;
    build_scene(e);
    e.tick(1.0f / 60);
    MeshLibrary meshes(Assets::of(e).root(), &Assets::of(e));
    RenderList list;
    for (auto _ : state) {
        build_render_list(e, 16.0f / 9, meshes, list);
        benchmark::DoNotOptimize(list.items.data());
    }
    state.counters["items"] = static_cast<double>(list.items.size());
}
BENCHMARK(BM_BuildRenderList);

void BM_UiDrawList(benchmark::State& state) {
    log_set_stdout(false);
    Engine e;
    build_scene(e);
    UiSystem& ui = UiSystem::of(e);
    for (auto _ : state) {
        ui.layout();
        auto list = ui.draw_list();
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_UiDrawList);

void BM_WindowFrame(benchmark::State& state) {
    log_set_stdout(false);
    DesktopOptions o;
    o.vsync = false;
    o.open_audio = false;
    auto fe = make_desktop_front_end(o);
    if (!fe) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    Engine e;
    build_scene(e);
    for (int i = 0; i < 30; ++i) {  // warm up: uploads, particles running
        fe->begin_frame(e);
        e.tick(1.0f / 60);
        fe->end_frame(e);
    }
    glFinish();
    for (auto _ : state) {
        fe->begin_frame(e);
        e.tick(1.0f / 60);
        fe->end_frame(e);
        glFinish();  // count the whole frame, not just its submission
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WindowFrame)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

double process_cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

unsigned left_out_parts = 0;  // FramePart bits, from --without
unsigned versus_parts = 0;    // FramePart bits, from --versus
float settle_seconds = 1;     // game time before the measured frames, from --settle
long frame_count = 0;         // frames to measure in one run, from --frames (0: for 5 s)

// One of the game's scenes in the game's own set-up, frames of 1/60 s as the game steps them.
void scene_frames(benchmark::State& state, const std::vector<std::string>& args) {
    log_set_stdout(false);
    char dir[] = "/tmp/render-bench-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    {
        Options o;
        std::string error;
        if (!parse_options(args, o, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        // A --data-dir of the game's options is copied, not written: a ghost recorded by an
        // earlier run shows, and the folder stays as it was for the next measure.
        std::error_code copied;
        if (!o.data_dir.empty()) std::filesystem::copy(o.data_dir, dir, std::filesystem::copy_options::recursive, copied);
        o.data_dir = dir;
        o.vsync = false;
        o.offline = true;
        o.assets_dir = PICKUP_ASSETS_DIR;
        Game game;
        if (copied) {
            state.SkipWithError(("cannot copy the data folder: " + copied.message()).c_str());
        } else if (!game.init(o, error) || !game.start()) {
            state.SkipWithError(("cannot start: " + error).c_str());
        } else if (!game.front_end()) {
            state.SkipWithError("no display: run under xvfb-run -a");
        } else {
            leave_out(*game.front_end(), left_out_parts);
            // Warm up (uploads, effects running), and let a scene reach the state to measure.
            for (int i = 0; i < std::max(1, static_cast<int>(settle_seconds * 60)); ++i) game.frame(1.0f / 60);
            wait_until_shown(*game.front_end());
            const double cpu_before = process_cpu_seconds();
            // With --versus, runs of frames with and without those parts take turns, so a busy
            // machine slows both alike and the difference is the parts' cost.
            double seconds[2] = {0, 0};
            long frames[2] = {0, 0};
            long n = 0;
            bool running = true;
            for (auto _ : state) {
                if (!running) continue;  // the game has ended (a level finished): nothing more to draw
                const int without = versus_parts && (n++ / 4) % 2 ? 1 : 0;
                if (versus_parts) leave_out(*game.front_end(), left_out_parts | (without ? versus_parts : 0u));
                const auto start = std::chrono::steady_clock::now();
                running = game.frame(1.0f / 60);
                wait_until_shown(*game.front_end());  // count the whole frame, not just its submission
                seconds[without] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                ++frames[without];
            }
            if (versus_parts && frames[0] > 0 && frames[1] > 0) {
                state.counters["ms_with"] = seconds[0] * 1000 / static_cast<double>(frames[0]);
                state.counters["ms_without"] = seconds[1] * 1000 / static_cast<double>(frames[1]);
            }
            const double drawn = static_cast<double>(std::max(frames[0] + frames[1], 1L));
            state.counters["frames"] = drawn;
            state.counters["fps"] = drawn / std::max(seconds[0] + seconds[1], 1e-9);
            // Every thread's time, the rasteriser's too: steadier than the wall clock on a busy machine.
            state.counters["cpu_ms"] = (process_cpu_seconds() - cpu_before) * 1000 / drawn;
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine

int main(int argc, char** argv) {
    std::vector<std::vector<std::string>> runs;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--scene" && i + 1 < argc) {
            runs.push_back({"--scene", argv[++i]});
        } else if ((a == "--without" || a == "--versus") && i + 1 < argc) {
            unsigned& bits = a == "--without" ? engine::left_out_parts : engine::versus_parts;
            static const std::pair<const char*, unsigned> parts[] = {
                {"meshes", engine::frame_meshes}, {"shadows", engine::frame_shadows}, {"ground", engine::frame_ground},
                {"sky", engine::frame_sky}, {"water", engine::frame_water}, {"see_through", engine::frame_see_through},
                {"particles", engine::frame_particles}, {"weather", engine::frame_weather}, {"ui", engine::frame_ui},
                {"horizon", engine::frame_horizon}};
            std::istringstream names(argv[++i]);
            for (std::string name; std::getline(names, name, ',');) {
                const auto* p = std::find_if(std::begin(parts), std::end(parts), [&](const auto& e) { return name == e.first; });
                if (p == std::end(parts)) {
                    std::fprintf(stderr, "render_bench: unknown frame part '%s'\n", name.c_str());
                    return 2;
                }
                bits |= p->second;
            }
        } else if (a == "--settle" && i + 1 < argc) {
            char* end = nullptr;
            engine::settle_seconds = std::strtof(argv[++i], &end);
            if (*end != '\0' || !(engine::settle_seconds >= 0 && engine::settle_seconds <= 600)) {
                std::fprintf(stderr, "render_bench: --settle takes seconds of game time (0 to 600), not '%s'\n", argv[i]);
                return 2;
            }
        } else if (a == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            engine::frame_count = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || engine::frame_count < 1) {
                std::fprintf(stderr, "render_bench: --frames takes a number of frames, not '%s'\n", argv[i]);
                return 2;
            }
        } else if (a == "--game" && i + 1 < argc) {
            std::istringstream words(argv[++i]);
            runs.emplace_back(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>());
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (runs.empty()) runs = {{"--scene", "Menu"}, {"--scene", "demo_drive"}};
    for (const auto& args : runs) {
        std::string name = "BM_Scene";
        for (const std::string& w : args) name += (w.starts_with("--") ? "/" : "=") + w.substr(w.starts_with("--") ? 2 : 0);
        auto* b = benchmark::RegisterBenchmark(name.c_str(), [args](benchmark::State& st) { engine::scene_frames(st, args); })
                      ->Unit(benchmark::kMillisecond)
                      ->UseRealTime();
        if (engine::frame_count > 0) b->Iterations(engine::frame_count);
        else b->MinTime(5.0);
    }
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    if (benchmark::ReportUnrecognizedArguments(n, rest.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
