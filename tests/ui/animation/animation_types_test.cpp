/*
 * Loads a small scene from JSON text and follows it from data to motion for both animators,
 * UIAnimationsManager and MRS_Manager. Types are registered first, since the loader creates
 * components by their registered names. The test then checks that numbers became enum values and
 * paths became objects, runs two seconds of frames, and looks at the final state. Last it calls a
 * channel start through the registry, the way a scene's UI event would.
 */
#include "ui/animation/animation_types.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/scenes/scene_loader.h"
#include "engine/ui/graphic.h"
#include "engine/ui/register.h"
#include "kits/tween/tween.h"
#include "ui/animation/mrs_manager.h"
#include "ui/animation/ui_animations_manager.h"

namespace {

TEST(AnimationTypes, SceneDataDrivesBothAnimators) {
    engine::Registry registry;
    engine::register_ui_types(registry);
    register_animation_types(registry);
    engine::Engine eng;
    engine::JsonSceneLoader loader(registry, PICKUP_ASSETS_DIR);
    std::string error;
    // Enums are given as numbers counted from 0, so loopType 2 is pingPong, rotationType 1 is
    // rotations and animationType 3 is forthAnimType. The item paths name children that appear
    // later in the same text, so they can be resolved only once the objects exist.
    ASSERT_TRUE(loader.load_text(eng, R"({"name": "Demo", "objects": [
      {"name": "Panel", "components": [{"type": "UIAnimationsManager",
          "scaleAbleItems": ["Panel/A", "Panel/B"], "nonScaleAbleItems": ["Panel/Close"],
          "scaleTime": 0.5, "nextScaleDelay": 0.25, "alphaChange": true, "appearTime": 0.5,
          "scaleType": 1, "animationType": 3, "noOfRotations": 10, "inLoop": false}],
       "children": [
         {"name": "A", "components": [{"type": "Image", "color": [1, 0, 0, 1]}]},
         {"name": "B"},
         {"name": "Close"}]},
      {"name": "Arrow", "position": [1, 0, 0], "components": [{"type": "MRS_Manager", "isOnEnable": true,
          "movementProps": {"moveNow": 1, "easeType": 0, "loopType": 2, "fromCurrentPosition": true,
                            "moveToPosition": [3, 0, 0], "moveTime": 0.5, "fixMoveDelay": true,
                            "fixMoveDelayValue": 0.25},
          "rotationProps": {"rotationType": 1, "rotationAngle": [0, 0, 90], "rotationTime": 1},
          "scaleProps": {"scaleNow": 0, "fromTo": true, "scaleFrom": [0, 0, 0], "scaleTo": [2, 2, 2],
                         "scaleTime": 1}}]}
    ]})", "demo.json", error)) << error;

    auto* mrs = eng.find("Arrow")->get_component<MRS_Manager>();
    ASSERT_NE(mrs, nullptr);
    EXPECT_EQ(mrs->movementProps.loopType, MRS_Manager::MovementProperties::LoopType::pingPong);
    EXPECT_EQ(mrs->rotationProps.rotationType, MRS_Manager::RotationProperties::RotationType::rotations);
    EXPECT_EQ(mrs->scaleProps.scaleTo, (engine::Vec3{2, 2, 2}));
    auto* ui = eng.find("Panel")->get_component<UIAnimationsManager>();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->animationType, UIAnimationsManager::AnimationType::forthAnimType);
    ASSERT_EQ(ui->scaleAbleItems.size(), 2u);
    EXPECT_EQ(ui->scaleAbleItems[1].get(), eng.find("Panel")->find_child("B"));

    // Item A needs far less than two seconds with a 0.5 s scale time and a 0.25 s step between
    // items, so its scale, turn and colour are at their end values.
    eng.run_for(2.0, 1.0f / 60);
    engine::Object* a = eng.find("Panel/A");
    EXPECT_EQ(a->local_scale(), engine::Vec3::one());
    // noOfRotations is 10, and the item comes to rest at 10 degrees about z.
    EXPECT_NEAR(a->euler_angles().z, 10, 1e-2f);
    EXPECT_EQ(a->get_component<engine::Image>()->color, engine::Color(1, 1, 1, 1));
    EXPECT_TRUE(eng.find("Panel/Close"));
    ASSERT_TRUE(mrs->moveTween);
    // The pause of 0.25 is written to the tween's handle shortly after the start, so it can be
    // read here but not in the first frame.
    EXPECT_EQ(mrs->moveTween->delay(), 0.25f);
    EXPECT_EQ(mrs->moveTween->setup().loop, tween::LoopType::ping_pong);

    // The UI-callable channel starts are bound by name.
    const engine::TypeInfo* info = registry.find("MRS_Manager");
    ASSERT_NE(info, nullptr);
    for (const char* m : {"InitializeMove", "InitializeRotate", "InitializeScale", "MovementHandler", "ScaleHandler"})
        EXPECT_TRUE(info->methods.count(m)) << m;
    // scaleNow is 0, so the scale channel has not run until this call. With no start delay set,
    // scaleFrom is applied inside the call and no tick is needed before the check.
    info->methods.find("InitializeScale")->second.call(*mrs, {});
    EXPECT_EQ(eng.find("Arrow")->local_scale(), engine::Vec3::zero()) << "fromTo applied at once";
}

}  // namespace
