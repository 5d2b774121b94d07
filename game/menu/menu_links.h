// Two small components of the menu scenes.
//
// LevelSets: the mode panel's choice between the checkpoint missions and the timed drives. It
// saves "LevelSet" (read when the level scene loads), gives the menu as many level buttons as
// the set has levels, and then makes the checkpoint-mode choice, which opens the buttons up to
// the chosen set's own frontier ("MissionCheck" or "MissionTimed").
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

    engine::Ref<MianMenu> Menu;
    std::vector<engine::Ref<engine::Object>> Buttons;  // every level button of the panel, in order
    std::vector<int> Counts;                           // levels per set: set 0 checkpoint, 1 timed
    std::vector<engine::Ref<engine::Object>> Titles;   // shown for the chosen set only

    void Select_Set(int set);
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
