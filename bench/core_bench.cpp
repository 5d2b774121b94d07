// Engine core costs: per-frame update dispatch against a bare loop of the same virtual calls,
// an idle frame with many waiting routines, and one durable preference write.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"

using namespace engine;

namespace {

struct Spinner : Component {
    float angle = 0;
    void update() override { angle += 0.5f; }
};

// The same work without an engine: a vector of objects and their virtual update.
struct BareBase {
    virtual ~BareBase() = default;
    virtual void update() = 0;
};
struct BareSpinner : BareBase {
    float angle = 0;
    void update() override { angle += 0.5f; }
};

constexpr int k_count = 10000;

void BM_BareVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<BareBase>> items;
    for (int i = 0; i < k_count; ++i) items.push_back(std::make_unique<BareSpinner>());
    for (auto _ : state) {
        for (auto& it : items) it->update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * k_count);
}
BENCHMARK(BM_BareVirtualLoop);

// The engine's own components, called from a plain vector: what the frame costs minus the engine.
void BM_BareLoopOverEngineComponents(benchmark::State& state) {
    Engine e;
    std::vector<Component*> items;
    for (int i = 0; i < k_count; ++i) items.push_back(e.create_object("s")->add_component<Spinner>());
    for (auto _ : state) {
        for (Component* c : items) c->update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * k_count);
}
BENCHMARK(BM_BareLoopOverEngineComponents);

void BM_EngineFrameWithUpdates(benchmark::State& state) {
    Engine e;
    for (int i = 0; i < k_count; ++i) e.create_object("s")->add_component<Spinner>();
    e.tick(0);
    for (auto _ : state) {
        e.tick(1.0f / 60);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * k_count);
}
BENCHMARK(BM_EngineFrameWithUpdates);

struct Waiter : Component {};

Routine wait_long(float s) { co_await wait_seconds(s); }

void BM_IdleFrameWithWaitingRoutines(benchmark::State& state) {
    Engine e;
    Waiter* w = e.create_object("w")->add_component<Waiter>();
    e.tick(0);
    for (int i = 0; i < k_count; ++i) w->start_routine("wait", wait_long(1e6f + static_cast<float>(i)));
    e.tick(1.0f / 60);  // moves the new waits into the timer queue
    for (auto _ : state) e.tick(1.0f / 60);
    state.counters["routines"] = static_cast<double>(e.routines().count());
}
BENCHMARK(BM_IdleFrameWithWaitingRoutines);

void BM_PrefsDurableWrite(benchmark::State& state) {
    log_set_stdout(false);
    char tmpl[] = "/tmp/prefs-bench-XXXXXX";
    std::filesystem::path dir = mkdtemp(tmpl);
    {
        auto p = Prefs::open((dir / "prefs.db").string());
        int i = 0;
        for (auto _ : state) p->set_int("TotalCoins", ++i);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefsDurableWrite)->ComputeStatistics("median", [](const std::vector<double>& v) {
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    return s[s.size() / 2];
})->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
