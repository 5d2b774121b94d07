// Frame cost of the desktop front end on a test scene of a few hundred objects: a textured
// ground, 300 boxes, cylinders and spheres with shared and own materials, two particle
// systems and a canvas of widgets; and of the skinned UI alone (the ui_demo scene).
// BM_WindowFrame and BM_SkinnedUiFrame need a display (xvfb-run -a); their "fps" counters are
// frames per second at 1280x720 without vsync.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/input/register.h"
#include "engine/media/assets.h"
#include "engine/media/material.h"
#include "engine/media/particles.h"
#include "engine/media/register.h"
#include "engine/render/camera.h"
#include "engine/render/desktop_front_end.h"
#include "engine/render/scene_render.h"
#include "engine/scenes/scene_loader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register.h"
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

// A window without vsync or sound; null (the benchmark skipped) without a display.
std::unique_ptr<FrontEnd> bench_window(benchmark::State& state) {
    DesktopOptions o;
    o.vsync = false;
    o.open_audio = false;
    auto fe = make_desktop_front_end(o);
    if (!fe) state.SkipWithError("no display: run under xvfb-run -a");
    return fe;
}

// Whole frames of `e`, after 30 to warm up (uploads, font bakes, particles running).
void time_frames(benchmark::State& state, FrontEnd& fe, Engine& e) {
    auto frame = [&] {
        fe.begin_frame(e);
        e.tick(1.0f / 60);
        fe.end_frame(e);
    };
    for (int i = 0; i < 30; ++i) frame();
    glFinish();
    for (auto _ : state) {
        frame();
        glFinish();  // count the whole frame, not just its submission
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_WindowFrame(benchmark::State& state) {
    log_set_stdout(false);
    auto fe = bench_window(state);
    if (!fe) return;
    Engine e;
    build_scene(e);
    time_frames(state, *fe, e);
}
BENCHMARK(BM_WindowFrame)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

// The skinned UI alone: the shipped ui_demo scene (a full-screen sky, a panel with its soft
// shadow, sixteen rounded shaded buttons, texts with shadows), one window frame each.
void BM_SkinnedUiFrame(benchmark::State& state) {
    log_set_stdout(false);
    auto fe = bench_window(state);
    if (!fe) return;
    Engine e;
    e.set_assets_dir(PICKUP_ASSETS_DIR);
    Registry registry;
    register_ui_types(registry);
    register_media_types(registry);
    register_render_types(registry);
    register_input_types(registry);
    JsonSceneLoader loader(registry, PICKUP_ASSETS_DIR);
    std::string text, error;
    if (!read_text_file(std::string(PICKUP_ASSETS_DIR) + "/scenes/ui_demo.json", text) ||
        !loader.load_text(e, text, "ui_demo.json", error)) {
        state.SkipWithError(("ui_demo: " + error).c_str());
        return;
    }
    time_frames(state, *fe, e);
}
BENCHMARK(BM_SkinnedUiFrame)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

}  // namespace
}  // namespace engine

BENCHMARK_MAIN();
