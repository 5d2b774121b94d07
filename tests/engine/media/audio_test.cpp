/*
 * Checks how sound clips are loaded and how long sounds count as playing, without opening an audio
 * device. Sounds start through a source and end as ticks move time past the clip's length, so the
 * tests compare counts of playing voices with sums of 0.01 s frames. The clip used throughout is
 * about 0.12 s long, and the waits are chosen around that figure.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/media/assets.h"
#include "engine/media/audio.h"

namespace engine {
namespace {

struct Audio : ::testing::Test {
    Engine engine;
    // The assets folder must be set before the clip is asked for, which is why both happen in this
    // initialiser, after engine and before any test body.
    std::shared_ptr<AudioClip> click = [this] {
        engine.set_assets_dir(PICKUP_ASSETS_DIR);
        return Assets::of(engine).clip("sounds/click.wav");
    }();
    AudioSource* source = engine.create_object("Menu")->add_component<AudioSource>();

    // The small slack keeps rounding in the summed steps from adding a frame: advance(0.05) makes
    // five ticks, even if five times 0.01 comes out just under 0.05.
    void advance(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.01) engine.tick(0.01f);
    }
};

TEST_F(Audio, ClipLengthComesFromTheFileWithoutADevice) {
    ASSERT_TRUE(click);
    EXPECT_NEAR(click->length, 0.12f, 0.001f);
    EXPECT_FALSE(AudioSystem::of(engine).device_open());
}

// A WAV cut in its samples plays the part that is there, with one line naming the file; one
// that cannot be read at all is refused naming it.
TEST(AudioClip, ADamagedWavIsNamedAndACutOnePlaysWhatIsThere) {
    std::ifstream in(std::string(PICKUP_ASSETS_DIR) + "/sounds/click.wav", std::ios::binary);
    const std::string wav{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GT(wav.size(), 100u);
    struct Case {
        const char* what;
        std::string bytes;
        float length;  // seconds; 0: refused
    };
    // Half the file gives about half the length. One byte less is too little to show in the
    // length, but it must still be reported.
    const Case cases[] = {
        {"whole", wav, 0.12f},
        {"cut in its samples", wav.substr(0, wav.size() / 2), 0.06f},
        {"cut by one byte", wav.substr(0, wav.size() - 1), 0.12f},
        {"cut in its header", wav.substr(0, 30), 0},
        {"not a WAV", std::string(wav.size(), 'x'), 0},
    };
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/wav-XXXXXX";
    const std::string path = std::string(mkdtemp(tmpl)) + "/damaged.wav";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // load reads them.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        LogCapture log;
        std::string error;
        auto clip = AudioClip::load(path, error);
        EXPECT_EQ(clip != nullptr, c.length > 0);
        if (clip) {
            EXPECT_NEAR(clip->length, c.length, 0.002f);
            EXPECT_EQ(log.count("Audio: " + path + " is cut short"), c.bytes.size() < wav.size() ? 1 : 0);
        } else {
            EXPECT_NE(error.find(path), std::string::npos) << error;
        }
    }
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

// After 0.13 s the first sound is past its 0.12 s while the two started at 0.05 s have played for
// 0.08. total_started also counts sounds that have ended, so it stays at 3.
TEST_F(Audio, OneShotsOverlapAndEachEndsAfterItsLength) {
    engine.tick(0.01f);
    source->play_one_shot(click);
    advance(0.05);
    source->play_one_shot(click);
    source->play_one_shot(click);
    EXPECT_EQ(source->one_shots_playing(), 3);
    EXPECT_FALSE(source->is_playing()) << "one-shots are not the source's own play";
    advance(0.08);  // the first is over
    EXPECT_EQ(source->one_shots_playing(), 2);
    advance(0.1);
    EXPECT_EQ(source->one_shots_playing(), 0);
    EXPECT_EQ(AudioSystem::of(engine).total_started(), 3);
}

// At this scale 0.2 s of ticks is 0.00002 s of game time, so a sound timed by the game's clock
// would still be playing.
TEST_F(Audio, SoundsRunOnRealTimeWhileTheGameIsPaused) {
    engine.set_time_scale(0.0001f);
    source->play_one_shot(click);
    advance(0.2);
    EXPECT_EQ(source->one_shots_playing(), 0);
}

TEST_F(Audio, PlayReplacesItselfLoopsAndStops) {
    source->clip = click;
    source->play();
    source->play();
    EXPECT_TRUE(source->is_playing());
    EXPECT_EQ(AudioSystem::of(engine).voices().size(), 1u) << "play restarts, it does not stack";
    advance(0.2);
    EXPECT_FALSE(source->is_playing());
    source->loop = true;
    source->play();
    // Some forty times the clip's length, so only looping can keep it playing.
    advance(5);
    EXPECT_TRUE(source->is_playing());
    source->play_one_shot(click);
    source->stop();
    EXPECT_FALSE(source->is_playing());
    EXPECT_EQ(source->one_shots_playing(), 0);
}

TEST_F(Audio, ListenerVolumeIsClampedAndDestroyedSourcesFallSilent) {
    struct Case {
        float set, got;
    };
    for (Case c : {Case{0.5f, 0.5f}, Case{0, 0}, Case{3, 1}, Case{-1, 0}}) {
        AudioListener::set_volume(engine, c.set);
        EXPECT_FLOAT_EQ(AudioListener::volume(engine), c.got);
    }
    // Looping keeps the sound from running out by itself, so the empty voice list is due to the
    // destroyed source.
    source->loop = true;
    source->clip = click;
    source->play();
    engine.destroy(&source->object());
    engine.tick(0.01f);
    EXPECT_TRUE(AudioSystem::of(engine).voices().empty());
}

TEST_F(Audio, PlayOnAwakeAndDisablingStops) {
    Object* o = engine.create_object("Engine sound");
    // The source is set up while its object is inactive, so clip and play_on_awake are in place
    // when activation starts the sound.
    o->set_active(false);
    auto* s = o->add_component<AudioSource>();
    s->clip = click;
    s->loop = true;
    s->play_on_awake = true;
    o->set_active(true);
    EXPECT_TRUE(s->is_playing());
    s->set_enabled(false);
    EXPECT_FALSE(s->is_playing());
}

}  // namespace
}  // namespace engine
