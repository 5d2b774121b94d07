// TriggerEvents: a trigger volume's scene events. When an object tagged `tag` comes into it,
// `on_enter` runs; when it leaves, `on_exit` (a waiting passenger waves as the truck comes near).
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/scenes/reflect.h"

class TriggerEvents : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<TriggerEvents> t);

    std::string tag = "Player";
    engine::Event on_enter, on_exit;

    void on_trigger_enter(engine::Object& other) override;
    void on_trigger_exit(engine::Object& other) override;
};
