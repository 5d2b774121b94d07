// RunResult: on a won level's result panel, the run's time against the level's best ("New
// best!" when it beat it) and, when the panel has stars, the ones this run earned lit.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scenes/reflect.h"
#include "engine/ui/graphic.h"
#include "game/flow/best_times.h"

class RunResult : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<RunResult> t);

    engine::Ref<engine::Text> Line;
    std::vector<engine::Ref<engine::Image>> Stars;  // lit from the first, one per star earned
    engine::Color lit{1.0f, 0.824f, 0.227f, 1};
    engine::Color unlit{0.35f, 0.38f, 0.45f, 0.55f};

    // When the panel shows, the level has kept its run.
    void on_enable() override;

    static constexpr const char* new_best_text = "New best!";
    // "New best! 27.3 s (was 31.0 s)", "Your best: 27.3 s" for a first win, "28.1 s · best 27.3 s".
    static std::string line(const best_times::RunRecord& run);
};
