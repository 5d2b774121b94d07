// Two small components of the menu scenes.
//
// LevelSets: the mode panel's choice of a level set (the checkpoint missions, parking, stunts,
// the timed drives). It saves "LevelSet" (read when the level scene loads), shows as many of
// the level buttons as the set's record file has levels, and then makes the set's mode choice
// (Select_Mode 0, 1 or 2), which opens the buttons up to the set's own frontier.
//
// SceneLink: a button that loads another scene by name (the quick-play screen and back).
//
// ShowroomVehicle: keeps a showroom truck parked (handbrake on, no throttle), so the arrow keys
// and the stick that walk the menu's panels do not drive it off its turntable; it stays the
// kit's player vehicle, whose suspension the garage sets.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scenes/reflect.h"

class MianMenu;

class LevelSets : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<LevelSets> t);

    engine::Ref<MianMenu> Menu;                       // empty: only "LevelSet" is saved
    engine::Ref<engine::Object> Grid;                 // its children are the level buttons, in order
    std::vector<engine::Ref<engine::Object>> Titles;  // by "LevelSet": shown for the chosen set only

    void awake() override;
    void Select_Set(int set);

private:
    void show(int set);  // the set's buttons and title, without saving or refreshing the locks
};

class SceneLink : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<SceneLink> t);

    void Load(std::string scene);
};

class ShowroomVehicle : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<ShowroomVehicle> t);

    void fixed_update() override;
};
