// The finish marker: LevelComplete ends a checkpoint level when its object meets a "CubeFinish"
// marker.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/scenes/reflect.h"

class LevelComplete : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<LevelComplete> t);

    engine::Ref<engine::Object> CompletePanel;
    engine::Ref<engine::Object> NextBtn;

    void on_trigger_enter(engine::Object& other) override;

private:
    engine::Routine Complete();
};
