// The loading screens and the small components that keep objects alive across scene loads
// and hide overlay panels by themselves.
#pragma once
#include "engine/core/component.h"
#include "engine/scenes/registry.h"

// Build indexes of the three scenes.
namespace scenes {
inline constexpr int loading = 0;
inline constexpr int menu = 1;
inline constexpr int gameplay = 2;
inline constexpr const char* gameplay_name = "Gameplay";
}  // namespace scenes

// Loading screen of scene 0: waits, asks for an app-open ad, then loads the menu.
class LoadingGame : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<LoadingGame> t);

    void start() override;

private:
    engine::Routine Run();
};

// A plainer loading screen: waits 2 seconds and loads the menu.
class Loading : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<Loading> t);

    void start() override;

private:
    engine::Routine Run();
};

// Hides its own object `time` real-time seconds after every time it is shown, so it also
// vanishes while the game is paused.
class OffLoading : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<OffLoading> t);

    float time = 0;  // real-time seconds
    void on_enable() override;

private:
    engine::Routine HideLater();
};

// Keeps its own object alive across scene loads.
class DontDes : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<DontDes> t);

    void awake() override;
};

void register_flow_types(engine::Registry& registry);
