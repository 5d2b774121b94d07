#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/media/particles.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs.h"
#include "game/flow/prefs_keys.h"
#include "game/missions/effects_manager.h"
#include "game/missions/game_play.h"
#include "tests/kits/vehicle/pickup_numbers.h"

using namespace engine;

namespace {

// A checkpoint level built in code: `levels` level roots, each with a "CheckPoints" parent
// holding `checkpoints` triggers (P1 first and shown), a truck with GamePlay and its panels.
struct MissionWorld {
    // Declared before the engine so that it is destroyed after it: the engine is handed a raw
    // pointer to this store.
    std::unique_ptr<Prefs> prefs = Prefs::open(":memory:");
    Engine engine;
    Object* truck = nullptr;
    GamePlay* gp = nullptr;
    // Index k matches GamePlay's own arrays: levels[k] is the root of level k and cars[k] the
    // entry k of JoinCars.
    std::vector<Object*> levels, cars;

    Object* make(const char* name, Object* parent = nullptr, bool active = true, const char* tag = nullptr) {
        Object* o = engine.create_object(name, parent);
        if (tag) o->set_tag(tag);
        o->set_active(active);
        return o;
    }
    Text* text(const char* name) { return make(name)->add_component<Text>(); }

    MissionWorld() {
        engine.set_prefs(prefs.get());
        Object* g = make("Ground");
        g->set_position({0, -0.5f, 0});
        g->add_component<BoxCollider>()->size = {400, 1, 400};
        truck = kits::vehicle::build_pickup(engine, "Truck", {0, 1, 0}, {}, mid_size_pickup());
        truck->set_active(false);  // started by start()
        gp = truck->add_component<GamePlay>();
        for (Ref<Object>* f : {&gp->InstructionPanel, &gp->Arrow, &gp->CameraView, &gp->LevelCompletePanel, &gp->GameOverPanel,
                               &gp->join1, &gp->join2})
            *f = make("Part", nullptr, false);
        gp->NextBtn = make("NextBtn");
        gp->InsText = text("InsText");
        gp->TimerText = text("TimerText");
        gp->CheckText = text("CheckText");
    }

    // 14 levels of `checkpoints` gates each; the chosen level is `level`.
    void start(int level, int checkpoints = 3, int limit = 60) {
        keys::Level.set(*prefs, level);
        for (int k = 0; k < 14; ++k) {
            Object* root = make(("Level" + std::to_string(k)).c_str(), nullptr, false);
            Object* cps = make("CheckPoints", root);
            for (int c = 0; c < checkpoints; ++c) make(c == 0 ? "P1" : "P", cps, c == 0, "CheckPoints");
            Object* start = make("Start", root);
            start->set_position({float(k) * 30, 1, 0});
            Object* park = make("Park", root);
            park->set_position({float(k) * 30, 1, 60});
            levels.push_back(root);
            gp->Level.push_back(root->ref());
            gp->SetLevelTime.push_back(limit);
            gp->PlayerStartingPoint.push_back(start->ref());
            gp->TruckSetPos.push_back(park->ref());
        }
        // As the records of the checkpoint missions say: the odd levels tow.
        for (int k = 0; k < 7; ++k) {
            cars.push_back(make("JoinCar", nullptr, false));
            gp->JoinCars.push_back(cars.back()->ref());
            gp->Towing.push_back(2 * k + 1);
        }
        truck->set_active(true);
        engine.tick(0.02f);
    }
    void run(double s) { engine.run_for(s, 0.02f); }
    Object* checkpoint(int k) const { return gp->CheckPoint[size_t(k)].get(); }
    Object* tagged(const char* tag) { return make("Trigger", nullptr, true, tag); }
    bool shown(const Ref<Object>& o) const { return o && o->active_self(); }
};

// The fixture is itself a MissionWorld, so tests use its members directly. Tests that loop over
// cases create a separate world per case instead.
struct Mission : ::testing::Test, MissionWorld {};

}  // namespace

TEST_F(Mission, StartPlacesTheTruckShowsOnlyTheChosenLevelAndCountsItsCheckpoints) {
    // Created before start(), because the line checked below is logged during start-up.
    LogCapture log;
    start(4, 3);
    EXPECT_NEAR(truck->position().x, 120, 0.01f);
    for (int k = 0; k < 14; ++k) EXPECT_EQ(levels[size_t(k)]->active_self(), k == 4) << k;
    EXPECT_EQ(gp->target.get(), levels[4]->find_child("CheckPoints/P1"));
    EXPECT_EQ(gp->count, 3);
    EXPECT_TRUE(log.contains("chechpointCount 3"));
    EXPECT_EQ(gp->CheckText->text, "0 / 3");
    EXPECT_TRUE(shown(gp->InstructionPanel));
    EXPECT_EQ(gp->InsText->text, GamePlay::driving_text);
}

TEST_F(Mission, TowingLevelsShowTheirCarAndTheTowBar) {
    struct Case {
        int level;
        int car;  // shown towed car, -1 none
    };
    // The towing rows fit car = (level - 1) / 2: level 1 shows car 0, level 3 car 1 and level 13
    // car 6. Level 4 has none, and as no index equals -1, all seven cars must then stay hidden.
    for (Case c : {Case{3, 1}, Case{4, -1}, Case{13, 6}, Case{1, 0}}) {
        MissionWorld m;
        m.start(c.level);
        for (int k = 0; k < 7; ++k) EXPECT_EQ(m.cars[size_t(k)]->active_self(), k == c.car) << c.level;
        const bool towing = c.car >= 0;
        EXPECT_EQ(m.shown(m.gp->join2), towing) << c.level;
        EXPECT_EQ(m.gp->InsText->text, towing ? GamePlay::towing_text : GamePlay::driving_text) << c.level;
    }
}

TEST_F(Mission, CountdownShowsTheLimitOneSecondAfterTheInstructionsAndFailsAtTheLimit) {
    start(0, 3, 60);
    run(5);  // instructions open: no countdown yet
    gp->InstExit();
    EXPECT_FALSE(shown(gp->InstructionPanel));
    run(0.98);
    EXPECT_NE(gp->TimerText->text, "60");
    run(0.04);
    EXPECT_EQ(gp->TimerText->text, "60");
    run(58);
    EXPECT_EQ(gp->TimerText->text, "2");
    EXPECT_FALSE(GamePlay::StopCo(engine));
    run(1.0);
    EXPECT_EQ(gp->TimerText->text, "1");
    EXPECT_TRUE(GamePlay::StopCo(engine)) << "failed 60 s after the instructions closed";
    run(2.6);
    EXPECT_TRUE(shown(gp->GameOverPanel));
    run(1.0);
    EXPECT_FLOAT_EQ(engine.time_scale(), 0.0001f);
}

TEST_F(Mission, CheckpointsInOrderThenAllCollectedAndAFurtherTriggerIsIgnored) {
    LogCapture log;
    start(0, 2);
    Object* second = checkpoint(1);
    EXPECT_FALSE(second->active_self());
    gp->on_trigger_enter(*checkpoint(0));
    EXPECT_TRUE(second->active_self());
    EXPECT_EQ(gp->target.get(), second);
    EXPECT_EQ(gp->CheckText->text, "1 / 2");
    gp->on_trigger_enter(*second);
    EXPECT_TRUE(log.contains("AllCollected"));
    EXPECT_EQ(gp->CheckText->text, "2 / 2");
    // Both gates are taken, so counter equals count. Another trigger with the same tag must
    // neither raise the counter nor report completion again.
    gp->on_trigger_enter(*tagged("CheckPoints"));
    EXPECT_EQ(gp->counter, 2) << "nothing is left to collect";
    EXPECT_EQ(log.count("AllCollected"), 1);
    // Destroyed objects leave the scene during a step, so one is needed before searching. The
    // other 13 levels also hold a P1, but under inactive roots, which find() passes over.
    engine.tick(0.02f);
    EXPECT_EQ(engine.find("P1"), nullptr) << "taken checkpoints are gone";
}

TEST_F(Mission, CheckPoint2SwitchesTheArrowOffForGood) {
    start(0, 3);
    gp->on_trigger_enter(*checkpoint(0));
    // This trigger is not in the gate list, yet it counts as the second one taken and so reveals
    // gate 2. Gate 1 was never touched and still exists, which is why the target can stay on it.
    gp->on_trigger_enter(*tagged("CheckPoint2"));
    EXPECT_FALSE(gp->ArrowOn);
    EXPECT_FALSE(shown(gp->Arrow));
    EXPECT_TRUE(checkpoint(2)->active_self());
    EXPECT_EQ(gp->target.get(), checkpoint(1)) << "not re-aimed";
}

// A taken gate, ordinary or "CheckPoint2", bursts the scene's first effect in the middle of its
// trigger (or where it stood, without one); an ordinary gate after the last one counted plays
// nothing.
TEST_F(Mission, ATakenCheckpointPlaysTheFirstEffectWhereItStood) {
    Object* fx_object = make("Burst");
    auto* burst = fx_object->add_component<ParticleSystem>();
    auto* other = make("Other")->add_component<ParticleSystem>();
    auto* effects = make("Effects")->add_component<EffectsManager>();
    effects->effects = {burst, other};
    // With a single counted gate, the first case uses up the count. That makes the third case the
    // ordinary gate too many, while the "CheckPoint2" in between still plays.
    start(0, 1);
    ASSERT_FALSE(burst->is_playing());
    struct Case {
        const char* tag;
        Vec3 at;
        float trigger_height;  // centre of its trigger box above it; 0: none
        bool plays;
    };
    for (Case c : {Case{"CheckPoints", {4, 0, 50}, 2.5f, true}, Case{"CheckPoint2", {-3, 0, 90}, 0, true},
                   Case{"CheckPoints", {0, 0, 130}, 2.5f, false}}) {
        // Stopping the effect and returning it to the origin lets the last case show that it was
        // neither started nor moved. In the first case it must end up at {4, 2.5, 50}, the gate's
        // position plus the height of its box centre.
        burst->stop(true);
        fx_object->set_position({});
        Object* gate = tagged(c.tag);
        gate->set_position(c.at);
        if (c.trigger_height > 0) gate->add_component<BoxCollider>()->center = {0, c.trigger_height, 0};
        gp->on_trigger_enter(*gate);
        EXPECT_EQ(burst->is_playing(), c.plays) << c.tag;
        const Vec3 burst_at = c.plays ? c.at + Vec3{0, c.trigger_height, 0} : Vec3{};
        EXPECT_EQ(fx_object->position(), burst_at) << c.tag;
        EXPECT_FALSE(other->is_playing());
    }
}

// The frontier moves only at the completion, and only from the frontier level itself (a replay
// opens nothing); only then does the panel wait 3 s longer.
TEST_F(Mission, OnlyTheCompletionOfTheFrontierLevelMovesTheFrontier) {
    struct Case {
        int level, frontier, after_completion;
        double panel_at;  // scaled seconds after the end point
    };
    for (Case c : {Case{5, 5, 6, 4.5}, Case{4, 5, 5, 1.5}, Case{2, 7, 7, 1.5}, Case{13, 13, 14, 4.5}}) {
        MissionWorld m;
        keys::MissionCheck.set(*m.prefs, c.frontier);
        m.start(c.level);
        m.gp->InstExit();
        m.gp->on_trigger_enter(*m.tagged("EndPoint"));
        EXPECT_EQ(keys::MissionCheck.get(*m.prefs), c.frontier) << c.level;
        EXPECT_TRUE(GamePlay::StopCo(m.engine));
        m.run(c.panel_at - 0.05);
        EXPECT_FALSE(m.shown(m.gp->LevelCompletePanel)) << c.level;
        m.run(0.1);
        EXPECT_TRUE(m.shown(m.gp->LevelCompletePanel)) << c.level;
        EXPECT_EQ(keys::MissionCheck.get(*m.prefs), c.after_completion) << c.level;
        EXPECT_EQ(m.shown(m.gp->NextBtn), c.level != 13) << "the last level has no next one";
        EXPECT_TRUE(m.truck->get_component<Rigidbody>()->is_kinematic);
        m.run(1.0);
        EXPECT_FLOAT_EQ(m.engine.time_scale(), 0.0001f);
    }
}

// Two games in one process keep their own stop flag and effect player: one engine's ending
// stops no other engine's countdown.
TEST(MissionEngines, EachEngineKeepsItsOwnStopFlagAndEffectPlayer) {
    MissionWorld a, b;
    auto* fx_a = a.make("Effects")->add_component<EffectsManager>();
    auto* fx_b = b.make("Effects")->add_component<EffectsManager>();
    a.start(0);
    b.start(0);
    a.gp->InstExit();
    b.gp->InstExit();
    a.gp->on_trigger_enter(*a.tagged("EndPoint"));
    EXPECT_TRUE(GamePlay::StopCo(a.engine));
    EXPECT_FALSE(GamePlay::StopCo(b.engine));
    EXPECT_EQ(EffectsManager::Instance(a.engine), fx_a);
    EXPECT_EQ(EffectsManager::Instance(b.engine), fx_b);
    b.run(2);
    EXPECT_NE(b.gp->TimerText->text, "60") << "the other level's clock runs on";
}

TEST_F(Mission, WaterFailsTheLevelOnce) {
    start(0);
    Object* water = tagged("Water");
    gp->on_trigger_enter(*water);
    run(1.0);
    Collision splash;
    splash.other = water;
    gp->on_collision_enter(splash);  // a second touch must not start the sequence again
    // Reaches 2.45 s after the first touch, and the next run 2.55 s. Had the second touch at 1 s
    // restarted the wait, the panel would come only at 3.5 s. Trigger and collision handlers must
    // therefore respect the same failed state.
    run(1.45);
    EXPECT_FALSE(shown(gp->GameOverPanel));
    run(0.1);
    EXPECT_TRUE(shown(gp->GameOverPanel)) << "2.5 s after the first touch";
}

// Time in every bay adds up, but only the bay the route has reached parks the truck: an open bay
// on the way (no step of the route) neither parks it nor counts, however long the truck stays.
TEST_F(Mission, TimeInEveryBayAddsUpAndOnlyTheRoutesBayParks) {
    start(7, 2);
    gp->InstExit();
    Object* open_bay = tagged("Bus_Park");
    Object* bay = checkpoint(0);
    bay->set_tag("Bus_Park");
    auto* rb = truck->get_component<Rigidbody>();
    // One call per physics step, as the engine makes them while the truck is inside; a bay
    // that parked the truck is gone and calls no more.
    auto stay = [&](Object* in, double seconds) {
        for (int k = 0; k < int(seconds / 0.02 + 0.5) && !in->destroying(); ++k) gp->on_trigger_stay(*in);
    };
    const Vec3 before = truck->position();
    stay(open_bay, 3.0);
    EXPECT_FALSE(rb->is_kinematic) << "an open bay does not park";
    EXPECT_FALSE(open_bay->destroying());
    EXPECT_EQ(gp->counter, 0);
    EXPECT_NEAR(distance(truck->position(), before), 0, 0.01f);
    stay(bay, 0.02);
    EXPECT_TRUE(rb->is_kinematic) << "the time in the open bay counts";
    EXPECT_EQ(rb->constraints, physics::freeze_all);
    EXPECT_NEAR(truck->position().z, 60, 0.01f) << "snapped to the level's park pose";
    EXPECT_TRUE(bay->destroying());
    EXPECT_EQ(gp->counter, 1);
    EXPECT_TRUE(checkpoint(1)->active_self());
    run(2.05);
    EXPECT_TRUE(shown(gp->join1));
    EXPECT_TRUE(shown(gp->CameraView));
}

// A stored level with no entry in the scene's arrays is an error and plays level 0, instead of
// reading past the arrays.
TEST_F(Mission, AStoredLevelOutsideTheArraysFallsBackToLevelZero) {
    LogCapture log;
    start(20);
    EXPECT_TRUE(log.contains("\"Level\" 20 has no entry in Level"));
    EXPECT_TRUE(levels[0]->active_self());
    // Only level 0 starts at x = 0, so the position identifies it; the limit of 60 is the same for
    // all levels.
    EXPECT_NEAR(truck->position().x, 0, 0.01f);
    EXPECT_EQ(gp->LevelTime, 60);
}

TEST_F(Mission, CameraChangeCyclesTheThreeCameras) {
    // The driving camera is the one shown at first, so the first change must lead to Camera1. Four
    // changes are made to see the cycle wrap round.
    gp->DriveCamera = make("Drive");
    gp->Camera1 = make("One", nullptr, false);
    gp->Camera2 = make("Two", nullptr, false);
    start(0);
    const char* expected[] = {"One", "Two", "Drive", "One"};
    for (const char* name : expected) {
        gp->CameraChange();
        // Counting the visible cameras catches a change that shows the new one without hiding the
        // old.
        int on = 0;
        for (Ref<Object>* c : {&gp->DriveCamera, &gp->Camera1, &gp->Camera2})
            if (shown(*c)) {
                ++on;
                EXPECT_EQ((*c)->name(), name);
            }
        EXPECT_EQ(on, 1);
    }
}
