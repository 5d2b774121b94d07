// Frame cost of a real scene: PICKUP_BENCH_SCENE names it (default world_demo; a name of the
// build list, an index or a .json path). Needs a display (xvfb-run -a); "fps" is frames per
// second at the window's size without vsync. On two cores: taskset -c 0,1 with LP_NUM_THREADS=2.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <cstdlib>
#include <filesystem>

#include "app/game.h"
#include "engine/core/log.h"

namespace {

void BM_SceneFrame(benchmark::State& state) {
    engine::log_set_stdout(false);
    const char* scene = std::getenv("PICKUP_BENCH_SCENE");
    Options o;
    o.scene = scene && *scene ? scene : "world_demo";
    o.vsync = false;
    o.offline = true;
    const auto data = std::filesystem::temp_directory_path() / "pickup_scene_bench";
    o.data_dir = data.string();
    o.assets_dir = PICKUP_SOURCE_ASSETS;
    Game game;
    std::string error;
    if (!game.init(o, error) || !game.start()) {
        state.SkipWithError(error.empty() ? "the scene did not start" : error.c_str());
        return;
    }
    if (!game.front_end()) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    for (int i = 0; i < 60; ++i) game.frame(1.0f / 60);  // warm up: uploads, weather running
    glFinish();
    for (auto _ : state) {
        game.frame(1.0f / 60);
        glFinish();  // count the whole frame, not just its submission
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(o.scene);
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
