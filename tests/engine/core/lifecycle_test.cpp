/*
 * Drives an Engine by hand, tick by tick, and checks what components, systems, scene loads and
 * posted work have recorded after each one. The small types here only note, count or trigger more
 * work from inside a hook, so a test reads their counters rather than the engine's internals. Each
 * test builds its own Engine, so no state passes between them. Much turns on timing: destroying an
 * object or loading a scene by name is a request that the end of a tick carries out, so the tests
 * look both before and after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

// Records which hook ran, in order, into a shared journal.
struct Recorder : Component {
    // Null until add_recorder sets it; hooks that run before then leave no trace.
    std::vector<std::string>* journal = nullptr;
    std::string id;
    void note(const char* hook) { if (journal) journal->push_back(id + ":" + hook); }
    void awake() override { note("awake"); }
    void on_enable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void on_disable() override { note("disable"); }
    void on_destroy() override { note("destroy"); }
};

// To catch awake and enable too, call this on an inactive object: those hooks then wait for its
// activation, when the journal is already in place.
Recorder* add_recorder(Object* o, std::vector<std::string>& j, std::string id) {
    auto* r = o->add_component<Recorder>();
    // Hooks ran during add_component with no journal yet; wire it and replay nothing.
    r->journal = &j;
    r->id = std::move(id);
    return r;
}

struct UpdateOnly : Component {
    int updates = 0;
    void update() override { ++updates; }
};

// Overrides no hook, so its hook mask must be zero.
struct Nothing : Component {};

}  // namespace

TEST(Lifecycle, HooksRunInOrderAcrossFrames) {
    Engine e;
    std::vector<std::string> j;
    Object* o = e.create_object("A");
    o->set_active(false);
    add_recorder(o, j, "a");
    o->set_active(true);
    EXPECT_EQ(j, (std::vector<std::string>{"a:awake", "a:enable"}));
    e.tick(0.016f);
    e.tick(0.016f);
    // Start runs once, in the first tick and ahead of that tick's update; the second tick adds
    // only an update.
    EXPECT_EQ(j, (std::vector<std::string>{"a:awake", "a:enable", "a:start", "a:update", "a:update"}));
    j.clear();
    e.destroy(o);
    e.destroy(o);  // twice is harmless
    EXPECT_TRUE(j.empty()) << "destroy waits for the end of the frame";
    e.tick(0.016f);
    // The doomed object still gets its update in its last frame, then disable before destroy, each
    // once although destroy was called twice.
    EXPECT_EQ(j, (std::vector<std::string>{"a:update", "a:disable", "a:destroy"}));
    EXPECT_EQ(e.object_count(), 0u);
}

TEST(Lifecycle, OnlyOverriddenHooksAreListed) {
    EXPECT_EQ(hooks_of<Nothing>(), 0u);
    // Equality, not a bit test: a component that overrides update alone must list that hook and no
    // other.
    EXPECT_EQ(hooks_of<UpdateOnly>(), static_cast<uint32_t>(hook_update));
    EXPECT_TRUE(hooks_of<Recorder>() & hook_start);
    EXPECT_FALSE(hooks_of<Recorder>() & hook_fixed_update);
}

TEST(Lifecycle, DisabledComponentsAndInactiveParentsGetNoUpdates) {
    Engine e;
    Object* parent = e.create_object("P");
    Object* child = e.create_object("C", parent);
    auto* u = child->add_component<UpdateOnly>();
    e.tick(0.01f);
    EXPECT_EQ(u->updates, 1);
    parent->set_active(false);
    EXPECT_FALSE(child->active_in_hierarchy());
    e.tick(0.01f);
    EXPECT_EQ(u->updates, 1);
    parent->set_active(true);
    // The parent is active again, so only the component's own switch now holds the update back.
    // Either switch alone is enough, and the count stays at 1 until both are on.
    u->set_enabled(false);
    e.tick(0.01f);
    EXPECT_EQ(u->updates, 1);
    u->set_enabled(true);
    e.tick(0.01f);
    EXPECT_EQ(u->updates, 2);
}

namespace {
// Creates a new object and destroys another one from inside update.
struct Spawner : Component {
    // A Ref reads as empty once its object is gone, so later updates do not ask for the
    // destruction again.
    Ref<Object> victim;
    UpdateOnly* spawned = nullptr;
    void update() override {
        // Made on the first update only; the pointer doubles as the flag.
        if (!spawned) spawned = engine().create_object("new")->add_component<UpdateOnly>();
        if (victim) engine().destroy(victim.get());
    }
};
}  // namespace

TEST(Lifecycle, ChangesDuringAPassTakeEffectAfterIt) {
    Engine e;
    Object* victim = e.create_object("victim");
    auto* vu = victim->add_component<UpdateOnly>();
    auto* s = e.create_object("spawner")->add_component<Spawner>();
    s->victim = victim;
    // Taken while the object lives, because the raw pointer must not be used after the tick that
    // destroys it.
    Ref<Object> handle = victim->ref();
    e.tick(0.01f);
    ASSERT_NE(s->spawned, nullptr);
    EXPECT_EQ(s->spawned->updates, 0) << "a component made during update waits for the next frame";
    EXPECT_FALSE(handle) << "destroyed at the end of the frame";
    (void)vu;
    e.tick(0.01f);
    EXPECT_EQ(s->spawned->updates, 1);
}

TEST(Lifecycle, FindByNamePathAndTag) {
    Engine e;
    Object* root = e.create_object("Canvas");
    Object* panel = e.create_object("Panel", root);
    Object* button = e.create_object("Button", panel);
    button->set_tag("Finish");
    Object* hidden = e.create_object("Hidden", panel);
    hidden->set_active(false);
    EXPECT_EQ(e.find("Button"), button);
    // A bare name and a full path from the root lead to the same object.
    EXPECT_EQ(e.find("Canvas/Panel/Button"), button);
    EXPECT_EQ(e.find("Hidden"), nullptr) << "find sees active objects only";
    EXPECT_EQ(panel->find_child("Hidden"), hidden) << "children are found even when inactive";
    EXPECT_EQ(panel->child(1), hidden);
    // Panel has two children, so index 2 is past the end and gives null rather than a failure.
    EXPECT_EQ(panel->child(2), nullptr);
    EXPECT_EQ(e.find_with_tag("Finish"), button);
    // Of the four objects Button carries another tag and Hidden is inactive, which leaves Canvas
    // and Panel.
    EXPECT_EQ(e.find_objects_with_tag("Untagged").size(), 2u);
    EXPECT_EQ(button->path(), "Canvas/Panel/Button");
}

namespace {
struct PauseListener : Component {
    std::vector<bool> seen;
    void on_application_pause(bool p) override { seen.push_back(p); }
};

struct Fixed : Component {
    int steps = 0;
    void fixed_update() override { ++steps; }
};
}  // namespace

TEST(Lifecycle, PauseBroadcastAndFixedSteps) {
    Engine e;
    auto* l = e.create_object("l")->add_component<PauseListener>();
    // As a scene loader builds objects: staged first, live at the end of the load.
    Object* staged = e.create_staged_object("staged", nullptr);
    auto* sl = staged->add_component<PauseListener>();
    // Must come before the pause: this is what makes the staged listener live.
    e.finish_staging(staged);
    e.set_application_paused(true);
    e.set_application_paused(false);
    EXPECT_EQ(l->seen, (std::vector<bool>{true, false}));
    EXPECT_EQ(sl->seen, (std::vector<bool>{true, false})) << "a component loaded with its scene hears it too";

    auto* f = e.create_object("f")->add_component<Fixed>();
    e.tick(0);      // first frame starts the clock
    e.tick(0.1f);   // five 0.02 s steps
    EXPECT_EQ(f->steps, 5);
    // At this scale the next tick adds 0.1 x 0.0001 = 0.00001 s of game time, far short of a 0.02
    // s step.
    e.set_time_scale(0.0001f);
    e.tick(0.1f);
    EXPECT_EQ(f->steps, 5) << "physics stands still when time is (almost) stopped";
}

// The app is paused while either cause holds: a full-screen ad that comes and goes while the app
// is in the background is no resume, and a second pause for the same cause is none either.
TEST(Lifecycle, PauseCausesMakeOnePauseAndOneResume) {
    Engine e;
    auto* l = e.create_object("l")->add_component<PauseListener>();
    e.set_application_paused(true, PauseCause::covered);
    e.set_application_paused(true, PauseCause::background);
    // The ad is over but the background cause still holds, so listeners hear nothing yet.
    e.set_application_paused(false, PauseCause::covered);
    EXPECT_TRUE(e.application_paused());
    EXPECT_FALSE(e.application_paused(PauseCause::covered));
    e.set_application_paused(true, PauseCause::background);
    e.set_application_paused(false, PauseCause::background);
    e.set_application_paused(false, PauseCause::background);
    // Of the six calls only two change the overall state: the first pause and the first lifting of
    // the background cause.
    EXPECT_EQ(l->seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(e.application_paused());
}

namespace {
// Counts its hooks; the first frame_end of a SystemSpawner makes many more systems, so the list of
// systems grows (and moves) while the engine walks it.
struct Counted : System {
    // Kept apart so that a test can tell in which part of a frame the system joined.
    int begins = 0, ends = 0;
    void frame_begin(Engine&) override { ++begins; }
    void frame_end(Engine&) override { ++ends; }
};
struct SystemSpawner : System {
    std::vector<Counted*> made;
    void frame_end(Engine& e) override {
        // Spawns only once; without this every later frame would add another 64 and the counts
        // below would not hold.
        if (!made.empty()) return;
        for (int i = 0; i < 64; ++i) made.push_back(e.add_system(std::make_unique<Counted>()));
    }
};
}  // namespace

TEST(Lifecycle, SystemsAddedFromAHookJoinWithoutDisturbingTheWalk) {
    Engine e;
    auto* spawner = e.add_system(std::make_unique<SystemSpawner>());
    e.tick(0);
    ASSERT_EQ(spawner->made.size(), 64u);
    e.tick(0.02f);
    for (Counted* c : spawner->made) {
        // Added at the end of the first frame, each system missed that frame's begin and saw only
        // the second one's. It saw both ends, hence 1 and 2.
        EXPECT_EQ(c->begins, 1);
        EXPECT_EQ(c->ends, 2) << "added during a frame's end, it takes part in the rest of it";
    }
}

namespace {
// Stands in for a real scene loader: each load leaves one root object named after its scene, so
// find tells which scene is live. It makes no prefabs, and instantiate always reports an error.
struct Loader : SceneLoader {
    std::vector<std::string> loaded;
    bool load(Engine& e, const SceneInfo& s, std::string&) override {
        loaded.push_back(s.name);
        e.create_object(s.name + "-root");
        return true;
    }
    Object* instantiate(Engine&, std::string_view, Object*, std::string& error) override {
        error = "none";
        return nullptr;
    }
};
}  // namespace

TEST(Scenes, LoadReplacesSceneAtFrameEndAndKeepsMarkedObjects) {
    Engine e;
    Loader loader;
    e.set_scene_loader(&loader);
    e.set_build_list({{"Loading", ""}, {"Menu", ""}, {"Gameplay", ""}});
    LogCapture lines;
    // Loads at once, without waiting for a frame, so the log gives the time as 0.00 s.
    ASSERT_TRUE(e.load_scene_now(0));
    Object* kept = e.create_object("manager");
    e.keep_across_loads(kept);
    // Moves the clock on by a second, so the second load's log line can be told from the first by
    // its time. That check stops at \"1.0\" because the load happens a frame later.
    e.run_for(1.0);
    EXPECT_TRUE(e.load_scene("Gameplay"));
    EXPECT_NE(e.find("Loading-root"), nullptr) << "nothing changes before the frame ends";
    e.tick(1.0f / 60);
    EXPECT_EQ(e.find("Loading-root"), nullptr);
    EXPECT_NE(e.find("Gameplay-root"), nullptr);
    EXPECT_EQ(e.find("manager"), kept);
    EXPECT_EQ(e.active_scene_index(), 2);
    EXPECT_TRUE(lines.contains("Scene 0 (Loading) loaded at 0.00 s"));
    EXPECT_TRUE(lines.contains("Scene 2 (Gameplay) loaded at 1.0"));
    // The build list has three entries, so index 7 is refused straight away, as is an unknown
    // name; neither replaces the current scene.
    EXPECT_FALSE(e.load_scene(7));
    EXPECT_FALSE(e.load_scene("Nope"));
    EXPECT_TRUE(lines.contains("No scene named \"Nope\""));
}

namespace {
// Each link's start makes the next link, until `left` runs out.
struct StartChain : Component {
    // How many more links are to follow this one; the link that gets 0 makes none.
    int left = 0;
    // Shared by the whole chain and owned by the test; it must be set before the link's first
    // start, which writes through it.
    int* started = nullptr;
    void start() override {
        ++*started;
        if (left > 0) {
            auto* next = engine().create_object("link")->add_component<StartChain>();
            next->left = left - 1;
            next->started = started;
        }
    }
};
// Each link's destruction destroys the next.
struct DestroyChain : Component {
    // Empty in a link with no successor, which ends the cascade.
    Ref<Object> next;
    void on_destroy() override {
        if (next) engine().destroy(next.get());
    }
};
}  // namespace

// A cascade cut off at its round cap says so and finishes on a later pass.
TEST(Lifecycle, CascadesPastTheirRoundCapAreLoggedAndFinishNextFrame) {
    Engine e;
    LogCapture lines;
    int started = 0;
    auto* first = e.create_object("link")->add_component<StartChain>();
    first->started = &started;
    // The first link plus 39 successors makes 40 starts, too many for one pass at 16 rounds.
    first->left = 39;
    e.tick(0.016f);
    EXPECT_LT(started, 40);
    EXPECT_TRUE(lines.contains("start cascade hit its cap of 16 rounds"));
    e.tick(0.016f);
    EXPECT_EQ(started, 40);
    // A baseline, so that the last check can show the destroy cascade added exactly one line of
    // its own, whatever number the start cascade logged.
    const int start_lines = lines.count("start cascade hit its cap");

    std::vector<Object*> chain;
    for (int i = 0; i < 20; ++i) chain.push_back(e.create_object("d" + std::to_string(i)));
    // Twenty objects need 19 links: each names the next, and the last has no component. Destroying
    // the first must in time take down all twenty, more than 16 rounds allow.
    for (int i = 0; i < 19; ++i) chain[i]->add_component<DestroyChain>()->next = chain[i + 1]->ref();
    size_t before = e.object_count();
    e.destroy(chain[0]);
    e.tick(0.016f);
    EXPECT_EQ(lines.count("destroy cascade hit its cap of 16 rounds"), 1);
    // Some of the chain outlives the capped pass; the next tick removes the rest without a further
    // log line.
    EXPECT_GT(e.object_count(), before - 20);
    e.tick(0.016f);
    EXPECT_EQ(e.object_count(), before - 20);
    EXPECT_EQ(lines.count("cascade hit its cap"), start_lines + 1);
}

TEST(Dispatcher, WorkPostedFromOtherThreadsRunsOnTheFrame) {
    Engine e;
    int ran = 0;  // touched only by the main thread, inside tick()
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&e, &ran] {
            // Posting only queues the work. The closures run inside tick on the thread that calls
            // it, so the plain int needs no lock: 4 threads x 100 posts make 400.
            for (int i = 0; i < 100; ++i) e.dispatcher().post([&ran] { ++ran; });
        });
    // All posts are in once the threads have joined, so one tick must run every one of them, and a
    // count of 0 before it proves none ran early.
    for (auto& t : threads) t.join();
    EXPECT_EQ(ran, 0);
    e.tick(0.01f);
    EXPECT_EQ(ran, 400);
}
