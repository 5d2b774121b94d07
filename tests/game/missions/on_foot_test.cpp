/*
 * Drives the on-foot mission components through a real engine and reads back what they leave
 * behind: object visibility, saved preferences, velocities, angles and log lines. Plain components
 * get a small world with in-memory preferences, while the touch pads get a UI fixture with a
 * laid-out screen. Tests either call a handler directly or feed input and step frames, because
 * movement and timed effects only appear once the engine has ticked. References and saved values
 * are put in place before the component first runs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/ui_bridge.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/colliders.h"
#include "engine/prefs/prefs.h"
#include "game/flow/prefs_keys.h"
#include "game/missions/button_keys.h"
#include "game/missions/car_active.h"
#include "game/missions/finish_points.h"
#include "game/missions/game_play.h"
#include "game/missions/on_foot.h"
#include "game/missions/passengers.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;

namespace {

// The engine keeps a plain pointer to the preferences, so they are declared first: members are
// destroyed in reverse order, and the store outlives the engine that uses it.
struct World {
    std::unique_ptr<Prefs> prefs = Prefs::open(":memory:");
    Engine engine;
    World() { engine.set_prefs(prefs.get()); }
    // The active state is applied before the caller adds any component, so a component put on an
    // object made with active = false begins its life hidden.
    Object* make(const char* name, bool active = true, Object* parent = nullptr) {
        Object* o = engine.create_object(name, parent);
        o->set_active(active);
        return o;
    }
    // Steps of a sixtieth of a second, so per-frame effects in these tests can be up to one such
    // step early or late.
    void run(double s) { engine.run_for(s, 1.0f / 60); }
};

// A walker: capsule mover with a head camera.
Object* walker(World& w) {
    // The box is 1 high and centred at y = -0.5, which puts its top at y = 0. The walker starts
    // 0.1 above it and settles.
    Object* g = w.make("Ground");
    g->set_position({0, -0.5f, 0});
    g->add_component<BoxCollider>()->size = {100, 1, 100};
    Object* p = w.make("Walker");
    p->set_position({0, 0.1f, 0});
    p->add_component<CharacterController>();
    // The look test finds this child by its name, so the name must stay "Camera".
    w.make("Camera", true, p);
    return p;
}

}  // namespace

TEST(LevelComplete, FinishMarkerRaisesOnlyTheFrontierLevelAndDelaysItsPanel) {
    struct Case {
        // The level being played, the highest level opened so far, and that highest level after
        // the finish. Only a finish on the frontier moves it: 6 with frontier 6 gives 7, while 2
        // with frontier 6 leaves 6.
        int level, frontier, after;
        // Seconds from the marker to the panel. Zero marks the replay of an older level, whose
        // panel has to be up within a tenth of a second.
        double panel_at;
    };
    for (Case c : {Case{6, 6, 7, 3.0}, Case{2, 6, 6, 0.0}, Case{13, 13, 14, 3.0}}) {
        World w;
        keys::Level.set(*w.prefs, c.level);
        keys::MissionCheck.set(*w.prefs, c.frontier);
        auto* lc = w.make("Truck")->add_component<LevelComplete>();
        lc->CompletePanel = w.make("Panel", false);
        lc->NextBtn = w.make("Next");
        w.engine.tick(0.02f);
        LogCapture log;
        // An object without the finish tag reaches the handler and is logged. The rest of the test
        // shows what the tag adds.
        lc->on_trigger_enter(*w.make("Gate"));  // not a marker
        EXPECT_TRUE(log.contains("in trigger check"));
        Object* cube = w.make("Cube");
        cube->set_tag("CubeFinish");
        lc->on_trigger_enter(*cube);
        // The flag is read through the engine rather than from the component, so each case needs
        // its own world to start with it unset.
        EXPECT_TRUE(GamePlay::StopCo(w.engine));
        // Checked before the next frame, while the marker is only marked for removal and its
        // pointer can still be read.
        EXPECT_TRUE(cube->destroying());
        EXPECT_EQ(keys::MissionCheck.get(*w.prefs), c.after) << c.level;
        // Which level is the last is the level controller's to say (the records' count); on a
        // truck without one the button stays.
        EXPECT_TRUE(lc->NextBtn->active_self()) << c.level;
        // For a frontier level 2.95 s pass with the panel hidden, and the 0.1 s below then crosses
        // the 3 s mark. A replay skips this wait, so its panel is checked after 0.1 s alone.
        if (c.panel_at > 0) {
            w.run(c.panel_at - 0.05);
            EXPECT_FALSE(lc->CompletePanel->active_self()) << c.level;
            EXPECT_TRUE(log.contains(std::to_string(c.after) + " is the next mission "));
        }
        w.run(0.1);
        EXPECT_TRUE(lc->CompletePanel->active_self()) << c.level;
        // Time is not stopped together with the panel check above; the near-zero scale is only
        // expected by the end of this further second.
        w.run(1.0);
        EXPECT_FLOAT_EQ(w.engine.time_scale(), 0.0001f);
    }
}

TEST(ThirdScript, ArrivingShowsTheActionButtonsAndHidesTheWalkingControls) {
    World w;
    Object* spot = w.make("Spot");
    spot->set_tag("ThirdCheck");
    // The tag sits on the parent, but the script is expected to aim at this child, so both the tag
    // and the parent link matter.
    Object* cylinder = w.make("Cylinder", true, spot);
    // Straight along +x from the walker, so a correct arrow has a forward vector close to (1, 0,
    // 0).
    cylinder->set_position({10, 0, 0});
    Object* body = w.make("Walker");
    auto* ts = body->add_component<ThirdScript>();
    ts->arrow = w.make("Arrow");
    ts->Buton1 = w.make("B1", false);
    ts->ButonHand = w.make("Hand", false);
    ts->JoyStick = w.make("Pads");
    w.engine.tick(0.02f);
    EXPECT_EQ(ts->target.get(), cylinder);
    EXPECT_GT(ts->arrow->forward().x, 0.99f) << "the arrow faces the spot";
    // The trigger receives the tagged parent, not the cylinder the arrow points at.
    ts->on_trigger_enter(*spot);
    EXPECT_FALSE(ts->flag);
    EXPECT_FALSE(ts->arrow->active_self());
    EXPECT_TRUE(ts->Buton1->active_self());
    EXPECT_TRUE(ts->ButonHand->active_self());
    EXPECT_FALSE(ts->JoyStick->active_self());
}

// The pitch is stored without a clamp: looking far past the limit has to be undone before
// the camera turns back.
TEST(CharacterControl, PitchOvershootMustBeUndoneAndShiftWalksFaster) {
    World w;
    Object* p = walker(w);
    auto* cc = p->add_component<CharacterControl>();
    Input& in = Input::of(w.engine);
    // Reads the angle the camera really shows, as opposed to xRotation, the running total that the
    // control stores.
    auto pitch = [&] { return p->find_child("Camera")->local_euler_angles().x; };
    // An axis value holds until it is fed again, so one call covers the whole run. Negative input
    // raises the pitch total.
    in.feed_axis("Mouse Y", -1);  // 100 degrees a second down, for 3 s
    w.run(3.0);
    // One frame adds 100 / 60, about 1.7 degrees, so the tolerance of 6 allows for between three
    // and four frames.
    EXPECT_NEAR(cc->xRotation, 300, 6);
    EXPECT_NEAR(pitch(), 70, 0.5f);
    in.feed_axis("Mouse Y", 1);
    // Two seconds back take 200 off the stored 300, leaving 100. That is still beyond 70, so the
    // camera has not moved yet.
    w.run(2.0);
    EXPECT_NEAR(pitch(), 70, 0.5f) << "still looking past the limit";
    w.run(1.0);
    EXPECT_NEAR(cc->xRotation, 0, 6);
    // An angle just below zero may be read as, say, 358. The remainder folds it to -2, so both
    // sides of zero pass.
    EXPECT_LT(std::fabs(std::remainder(pitch(), 360.0f)), 7.0f);
    in.feed_axis("Mouse Y", 0);

    in.feed_axis("Vertical", 1);
    w.run(0.5);
    // The length includes vertical speed, so the walker has to be standing on the ground by now
    // for it to read 10.
    EXPECT_NEAR(p->get_component<CharacterController>()->velocity().length(), 10, 0.1f);
    in.feed_key(Key::left_shift, true);
    w.run(0.1);
    // Shift multiplies the walk by 1.6 here. The touch pads below reach 20 with the same key.
    EXPECT_NEAR(p->get_component<CharacterController>()->velocity().length(), 16, 0.1f);
}

namespace {
// The id is what ties a press, its drags and its release together, so one gesture must use the
// same id throughout.
PointerEvent finger(int id, Vec2 at) { return {id, at, {}, at}; }

// The on-foot touch area: the whole 1280 x 720 screen, pads of 200 x 200 with 84-unit knobs.
struct Pads : test::UiFixture {
    std::unique_ptr<Prefs> prefs = Prefs::open(":memory:");
    MobileControl* mc = nullptr;
    Object* player = nullptr;

    // Both pads are created at the same place; a press moves the chosen one under the finger, and
    // drags are measured from there.
    Object* pad(const char* name, Object* area) {
        Object* o = element(name, {0, 0}, {200, 200}, area);
        auto* r = o->get_component<RectTransform>();
        // Equal anchors pin the pad to the area's lower-left corner and keep its size at 200 x
        // 200, which the drag and knob figures in the tests depend on.
        r->anchor_min = r->anchor_max = {0, 0};
        element("Knob", {0, 0}, {84, 84}, o);
        return o;
    }
    void SetUp() override {
        // The base set-up comes first because the engine and the element helper used below belong
        // to it.
        UiFixture::SetUp();
        engine.set_prefs(prefs.get());
        Object* ground = engine.create_object("Ground");
        ground->add_component<BoxCollider>()->size = {100, 1, 100};
        ground->set_position({0, -0.5f, 0});
        player = engine.create_object("Walker");
        player->add_component<CharacterController>();
        engine.create_object("Camera", player);
        // A size of zero with anchors from 0 to 1 stretches the area over its whole parent, so its
        // half-way line is at 640.
        Object* area = element("TouchArea", {0, 0}, {0, 0});
        auto* r = area->get_component<RectTransform>();
        r->anchor_min = {0, 0};
        r->anchor_max = {1, 1};
        pad("AnalogLeft", area);
        pad("LookDirection", area);
        // The area is hidden while the control is added, so the control does not wake before its
        // player is set. The knob images are not assigned here; the control finds them itself.
        area->set_active(false);
        mc = area->add_component<MobileControl>();
        mc->player = player;
        area->set_active(true);
        engine.tick(1.0f / 60);
    }
};
}  // namespace

TEST_F(Pads, PadGeometry) {
    struct Case {
        Vec2 down, drag;
        bool look;     // which pad takes it
        // A drag is divided by half the pad's width, so 100 units is full deflection, and upward
        // movement on the screen becomes z. The 150 by 150 drag gives (1.5, 1.5), which is scaled
        // back to length 1.
        Vec3 vector;   // the pad's vector after the drag
        // The knob travels a third of the pad's width at full deflection: 200 / 3 = 66.67, and
        // half a deflection gives 33.33.
        Vec2 knob;
    };
    const Case cases[] = {
        {{640, 300}, {640, 300}, false, {0, 0, 0}, {0, 0}},           // half the width exactly: the move pad
        {{540, 300}, {640, 300}, false, {1, 0, 0}, {66.67f, 0}},      // to the pad's right edge
        {{641, 300}, {741, 300}, true, {1, 0, 0}, {66.67f, 0}},       // one pixel right: the look pad
        {{300, 300}, {300, 350}, false, {0, 0, 0.5f}, {0, 33.33f}},   // half way up
        {{300, 300}, {450, 450}, false, {0.7071f, 0, 0.7071f}, {47.14f, 47.14f}},  // outside the circle: length 1
    };
    for (const Case& c : cases) {
        // Cleared so that no case can pass on a look vector left by an earlier one.
        mc->inputVectorLook = {};
        mc->OnPointerDown(finger(1, c.down));
        EXPECT_EQ(mc->toqueLook, c.look);
        EXPECT_EQ(mc->toqueAnalogic, !c.look);
        mc->OnDrag(finger(1, c.drag));
        const Vec3 v = c.look ? mc->inputVectorLook : mc->inputVectorAnalogic;
        EXPECT_NEAR(v.x, c.vector.x, 1e-3f);
        EXPECT_NEAR(v.z, c.vector.z, 1e-3f);
        EXPECT_EQ(v.y, 0);
        auto* knob = (c.look ? mc->joystickImgLook : mc->joystickImgAnalog)->rect_transform();
        EXPECT_NEAR(knob->anchored_position.x, c.knob.x, 0.05f);
        EXPECT_NEAR(knob->anchored_position.y, c.knob.y, 0.05f);
        // The release must carry the same id, or the pad would stay taken when the next case
        // begins.
        mc->OnPointerUp(finger(1, c.drag));
        EXPECT_FALSE(mc->toqueLook || mc->toqueAnalogic);
    }
}

TEST_F(Pads, LiftingTheLookFingerKeepsTheViewAndANewTouchRecapturesTheBase) {
    mc->OnPointerDown(finger(2, {900, 300}));
    mc->OnDrag(finger(2, {1000, 300}));  // full right: 180 degrees
    // The drag only sets the vector; the player turns when the frame runs.
    engine.tick(1.0f / 60);
    EXPECT_NEAR(player->euler_angles().y, 180, 0.5f);
    mc->OnPointerUp(finger(2, {1000, 300}));
    engine.tick(1.0f / 60);
    EXPECT_NEAR(player->euler_angles().y, 180, 0.5f) << "the view stays where it was";
    // The look pad sets an angle relative to a base taken at the press. The new press has a zero
    // vector, so with the old base of 0 the view would snap back to 0; with the base taken again
    // it stays at 180.
    mc->OnPointerDown(finger(2, {900, 300}));  // centred again: no jump
    engine.tick(1.0f / 60);
    EXPECT_NEAR(player->euler_angles().y, 180, 0.5f);
    // Releasing the move pad stops the walk and recentres its knob.
    mc->OnPointerDown(finger(1, {300, 300}));
    mc->OnDrag(finger(1, {300, 400}));
    engine.tick(1.0f / 60);
    EXPECT_NEAR(player->get_component<CharacterController>()->velocity().length(), 10, 0.1f);
    mc->OnPointerUp(finger(1, {300, 400}));
    // No frame runs between the release and these checks, so the release itself has to clear the
    // vector and the knob.
    EXPECT_EQ(mc->inputVectorAnalogic.length(), 0);
    EXPECT_EQ(mc->joystickImgAnalog->rect_transform()->anchored_position.y, 0);
    Input::of(engine).feed_key(Key::left_shift, true);
    mc->OnPointerDown(finger(1, {300, 300}));
    mc->OnDrag(finger(1, {300, 400}));
    engine.tick(1.0f / 60);
    // The same full drag with shift held doubles the speed from 10 to 20.
    EXPECT_NEAR(player->get_component<CharacterController>()->velocity().length(), 20, 0.1f);
}

TEST(Passanger, BoardsWhenThePlayerTouchesIt) {
    World w;
    Object* figure = w.make("Passenger");
    auto* pa = figure->add_component<Passanger>();
    pa->WalkAnim();
    EXPECT_TRUE(pa->Walk);
    Collision c;
    // The fence has no player tag, so touching it must leave the passenger standing.
    c.other = w.make("Fence");
    pa->on_collision_enter(c);
    EXPECT_TRUE(figure->active_self());
    LogCapture log;
    c.other = w.make("Truck");
    // Boarding is decided by the tag, not by the object's name.
    c.other->set_tag("Player");
    pa->on_collision_enter(c);
    EXPECT_FALSE(figure->active_self());
    EXPECT_FALSE(pa->Walk);
    EXPECT_TRUE(log.contains("player"));
}

TEST(CarActive, ShowsOnlyTheSavedVehicleAndCarZeroForAValueWithNoCar) {
    for (int saved : {1, 2, 0, 5, -1}) {
        World w;
        keys::Vehicle.set(*w.prefs, saved);
        // Two cars start shown and one hidden, so the switch must both hide and show cars to pass.
        std::vector<Object*> cars = {w.make("A"), w.make("B", false), w.make("C")};
        LogCapture log;
        // Kept inactive until the list is filled, since the choice is made on activation: the
        // checks follow set_active(true) with no frame between.
        Object* sw = w.make("Switch", false);
        auto* ca = sw->add_component<CarActive>();
        for (Object* c : cars) ca->Car.push_back(c->ref());
        sw->set_active(true);
        // Values 0 to 2 pick that car, while 5 and -1 fall back to car 0. The warning is expected
        // only on that fallback, so a saved 0 stays quiet.
        const int shown = saved >= 0 && saved < 3 ? saved : 0;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(cars[size_t(k)]->active_self(), k == shown) << saved;
        EXPECT_EQ(log.contains("\"Vehicle\" holds " + std::to_string(saved) + ", outside 0 to 2; read as 0"), shown != saved);
    }
}

TEST(KeyClick, ItsKeysClickTheShownInteractableButton) {
    World w;
    Object* o = w.make("Hand", false);
    auto* b = o->add_component<Button>();
    int clicks = 0;
    b->on_click.add_listener([&] { ++clicks; });
    auto* k = o->add_component<KeyClick>();
    k->keys = {"e", "enter"};
    k->free_cursor = true;
    Input& in = Input::of(w.engine);
    in.set_cursor_locked(true);
    // The release gets its own frame, so the following press counts as a new one rather than a
    // held key.
    auto press = [&](Key key) {
        in.feed_key(key, true);
        w.engine.tick(1.0f / 60);
        in.feed_key(key, false);
        w.engine.tick(1.0f / 60);
    };
    press(Key::e);
    EXPECT_EQ(clicks, 0) << "hidden";
    o->set_active(true);
    // Showing the button frees the cursor at once, before any frame runs.
    EXPECT_FALSE(in.cursor_locked());
    press(Key::e);
    press(Key::enter);
    press(Key::x);
    // "e" and "enter" each add one click, and x is not in the list.
    EXPECT_EQ(clicks, 2);
    b->interactable = false;
    press(Key::e);
    EXPECT_EQ(clicks, 2);
}

// Through the touch path: a finger on each half walks and looks at once, and each pad follows the
// finger that took it, even one that crosses the middle of the screen, until that finger lifts.
TEST_F(Pads, TwoFingersWalkAndLookAtOnceEachPadFollowingItsOwn) {
    // Fed touches reach the pads only through this link; the other pad tests call the handlers
    // themselves.
    connect_input_to_ui(engine);
    Input& in = Input::of(engine);
    in.feed_touch(1, TouchPhase::began, {300, 300});
    in.feed_touch(2, TouchPhase::began, {900, 300});
    engine.tick(1.0f / 60);
    in.feed_touch(1, TouchPhase::moved, {300, 400});   // full forward
    in.feed_touch(2, TouchPhase::moved, {1000, 300});  // full right: 180 degrees
    engine.tick(1.0f / 60);
    engine.tick(1.0f / 60);
    EXPECT_NEAR(player->euler_angles().y, 180, 0.5f);
    EXPECT_NEAR(player->get_component<CharacterController>()->velocity().length(), 10, 0.1f);

    // 700 lies past the middle at 640, and the drag of 400 units is cut to length 1. Choosing the
    // pad by position would send this move to the look pad.
    in.feed_touch(1, TouchPhase::moved, {700, 300});  // the walking finger strays onto the look half
    engine.tick(1.0f / 60);
    EXPECT_NEAR(mc->inputVectorAnalogic.x, 1, 1e-3f) << "still the move pad's";
    EXPECT_NEAR(mc->inputVectorLook.x, 1, 1e-3f) << "the look pad is untouched";
    in.feed_touch(2, TouchPhase::ended, {1000, 300});
    engine.tick(1.0f / 60);
    EXPECT_FALSE(mc->toqueLook);
    EXPECT_TRUE(mc->toqueAnalogic);
    // The release is matched by finger id, so it frees the move pad although it happens at a look
    // position.
    in.feed_touch(1, TouchPhase::ended, {700, 300});
    engine.tick(1.0f / 60);
    EXPECT_FALSE(mc->toqueAnalogic) << "lifted on the look half, it lets go of the move pad";
    EXPECT_EQ(mc->inputVectorAnalogic.length(), 0);
}
