// SDL's finger, window and app events through DesktopInput, as the front end hands them over:
// each finger is a touch of its own, and leaving the screen pauses the app and lets go of
// everything held.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/ui_bridge.h"
#include "engine/media/audio.h"
#include "engine/sdl/desktop_input.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine {
namespace {

constexpr Vec2 screen{1000, 500};

struct Desktop : test::UiFixture {
    Input& in = Input::of(engine);
    DesktopInput desktop;
    void SetUp() override {
        UiFixture::SetUp();
        ui.set_screen_size(screen);
        connect_input_to_ui(engine);
        engine.tick(0);
    }
    void send(const SDL_Event& e) { desktop.handle(engine, e, screen, 1); }
    void finger(Uint32 type, SDL_TouchID device, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;  // 0..1 of the window, from its top-left
        e.tfinger.y = y;
        send(e);
    }
    const Touch* touch_at(Vec2 p) const {
        for (const Touch& t : in.touches())
            if ((t.position - p).length() < 0.01f) return &t;
        return nullptr;
    }
};

// Finger numbers are whatever the device says: large ones that share their low bits, and the same
// number on two devices, are still three fingers; a freed id is given to the next finger.
TEST_F(Desktop, EachFingerIsATouchOfItsOwnWhateverTheDeviceCallsIt) {
    finger(SDL_FINGERDOWN, 7, 1, 0.25f, 0.2f);
    finger(SDL_FINGERDOWN, 7, 0x10001, 0.5f, 0.5f);
    finger(SDL_FINGERDOWN, 8, 1, 0.75f, 0.8f);
    engine.tick(0.02f);
    ASSERT_EQ(in.touch_count(), 3);
    const Touch* a = touch_at({250, 400});
    const Touch* b = touch_at({500, 250});
    const Touch* c = touch_at({750, 100});
    ASSERT_TRUE(a && b && c) << "positions in drawable pixels from the bottom-left";
    EXPECT_NE(a->finger_id, b->finger_id);
    EXPECT_NE(a->finger_id, c->finger_id);
    EXPECT_NE(b->finger_id, c->finger_id);
    for (const Touch* t : {a, b, c}) EXPECT_GE(t->finger_id, 1) << "0 is the mouse";
    const int first = a->finger_id, second = b->finger_id;

    finger(SDL_FINGERMOTION, 7, 0x10001, 0.6f, 0.5f);
    finger(SDL_FINGERMOTION, 9, 5, 0.1f, 0.1f);  // never went down here: nothing
    engine.tick(0.02f);
    ASSERT_EQ(in.touch_count(), 3);
    ASSERT_TRUE(touch_at({600, 250}));
    EXPECT_EQ(touch_at({600, 250})->finger_id, second);
    EXPECT_TRUE(touch_at({250, 400}) && touch_at({750, 100})) << "the others stay where they are";

    finger(SDL_FINGERUP, 7, 1, 0.25f, 0.2f);
    ASSERT_TRUE(touch_at({250, 400}));
    EXPECT_EQ(touch_at({250, 400})->phase, TouchPhase::ended);
    engine.tick(0.02f);
    EXPECT_EQ(in.touch_count(), 2);
    finger(SDL_FINGERDOWN, 7, 42, 0.1f, 0.5f);
    engine.tick(0.02f);
    ASSERT_TRUE(touch_at({100, 250}));
    EXPECT_EQ(touch_at({100, 250})->finger_id, first) << "the freed id";
}

struct PauseListener : Component {
    std::vector<bool> heard;
    void on_application_pause(bool paused) override { heard.push_back(paused); }
};

SDL_Event window_event(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event app_event(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// Only leaving and coming back count, however many of the window's and the system's events
// carry them, and in whichever order a platform sends them.
TEST(DesktopFocus, LeavingTheScreenPausesTheAppOnceAndComingBackResumesIt) {
    const SDL_Event lost = window_event(SDL_WINDOWEVENT_FOCUS_LOST), gained = window_event(SDL_WINDOWEVENT_FOCUS_GAINED),
                    minimized = window_event(SDL_WINDOWEVENT_MINIMIZED), restored = window_event(SDL_WINDOWEVENT_RESTORED),
                    to_back = app_event(SDL_APP_WILLENTERBACKGROUND), to_front = app_event(SDL_APP_DIDENTERFOREGROUND);
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        std::vector<bool> heard;
    };
    const Case cases[] = {
        {"the window's first focus", {gained}, {}},
        {"another window took the focus", {lost, gained}, {true, false}},
        {"minimised and restored", {lost, minimized, restored, gained}, {true, false}},
        {"restored by a click: focus first", {minimized, lost, gained, restored}, {true, false}},
        {"restored, not yet focused", {lost, minimized, restored}, {true}},
        {"a phone's home button and back", {to_back, lost, minimized, to_front, restored, gained}, {true, false}},
    };
    for (const Case& c : cases) {
        Engine engine;
        auto* listener = engine.create_object("Listener")->add_component<PauseListener>();
        engine.tick(0);
        DesktopInput desktop;
        for (const SDL_Event& e : c.events) desktop.handle(engine, e, screen, 1);
        EXPECT_EQ(listener->heard, c.heard) << c.name;
        EXPECT_EQ(engine.application_paused(PauseCause::background), !c.heard.empty() && c.heard.back()) << c.name;
    }
}

// Going away lets go of a held finger, the mouse and a key, as no "up" comes for them; the finger
// is let go over nowhere, so it clicks nothing. The sound stops until the app is back.
TEST_F(Desktop, LeavingTheScreenLetsGoOfWhatIsHeldAndStopsTheSound) {
    int clicks = 0;
    element("Button", {0, 0}, {400, 400})->add_component<Button>()->on_click.add_listener([&] { ++clicks; });
    AudioSystem& audio = AudioSystem::of(engine);
    audio.set_listener_volume(0.8f);
    finger(SDL_FINGERDOWN, 1, 1, 0.5f, 0.5f);
    in.feed_mouse_button(0, true, {10, 10});
    in.feed_key(Key::w, true);
    engine.tick(0.02f);
    ASSERT_EQ(in.touch_count(), 2);
    send(window_event(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(in.get_key(Key::w));
    EXPECT_FALSE(in.get_mouse_button(0));
    for (const Touch& t : in.touches()) EXPECT_EQ(t.phase, TouchPhase::canceled) << t.finger_id;
    EXPECT_EQ(audio.output_volume(), 0.0f);
    engine.tick(0.02f);
    EXPECT_EQ(in.touch_count(), 0);
    finger(SDL_FINGERUP, 1, 1, 0.5f, 0.5f);  // its late lift, should one come, is nobody's
    engine.tick(0.02f);
    EXPECT_EQ(in.touch_count(), 0);
    EXPECT_EQ(clicks, 0) << "the finger on the button was let go over nowhere";

    send(window_event(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FLOAT_EQ(audio.output_volume(), 0.8f);
    EXPECT_FLOAT_EQ(audio.listener_volume(), 0.8f);
}

}  // namespace
}  // namespace engine
