// Audio: the listener (master) volume, and sources that play clips. AudioSystem owns the
// voices; with a device given (the desktop front end gives SDL_mixer's, engine/sdl) it plays
// them through it, and without one it keeps exactly the same state, so tests and headless runs
// see the same playing / finished answers. Voices run on real-time seconds: a paused game
// (time scale near 0) still finishes its sounds.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/media/audio_clip.h"
#include "engine/scenes/reflect.h"

namespace engine {

class AudioSource;

// A sound output. Volumes are 0..1.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // The clip's samples as this device plays them; null, with one log line, when it cannot.
    virtual std::shared_ptr<DeviceSound> load(const AudioClip& clip) = 0;
    // Starts `sound` on a free channel and returns the channel; -1 when none is free.
    virtual int play(DeviceSound& sound, bool loop, float volume) = 0;
    virtual void halt(int channel) = 0;  // -1: every channel
    virtual void set_master_volume(float volume) = 0;
};

class AudioSystem : public System {
public:
    explicit AudioSystem(Engine& engine) : engine_(engine), app_paused_(engine.application_paused()) {}
    ~AudioSystem() override;
    static AudioSystem& of(Engine& engine);

    // 0..1; values outside are clamped.
    float listener_volume() const { return listener_volume_; }
    void set_listener_volume(float v);
    // What the device plays at: the listener volume, or silence while the app is paused (in the
    // background, or under a full-screen ad), as a phone stops an app's sound there.
    float output_volume() const { return app_paused_ ? 0.0f : listener_volume_; }
    void application_paused(Engine&, bool paused) override;

    // Plays through `device` from now on (null: none, as before).
    void set_device(std::unique_ptr<AudioDevice> device);
    bool device_open() const { return device_ != nullptr; }

    struct Voice {
        Ref<Component> source;
        std::shared_ptr<AudioClip> clip;
        double ends_at = 0;  // unscaled seconds; infinite for a loop
        int channel = -1;    // mixer channel, -1 without a device
        bool one_shot = false;
    };
    // Starts a voice; returns its index in voices() at the time of the call.
    void start_voice(AudioSource& source, std::shared_ptr<AudioClip> clip, float volume, bool loop, bool one_shot);
    void stop_voices(const AudioSource& source, bool one_shots_too);
    int playing_voices(const AudioSource& source, bool one_shots) const;
    const std::vector<Voice>& voices() const { return voices_; }
    int total_started() const { return total_started_; }

    void frame_end(Engine&) override { prune(); }
    void scene_unloading(Engine&) override { prune(); }

private:
    void prune();

    Engine& engine_;
    void apply_volume();

    float listener_volume_ = 1;
    bool app_paused_ = false;
    std::unique_ptr<AudioDevice> device_;
    std::vector<Voice> voices_;
    int total_started_ = 0;
};

// Marks the object that hears; the volume belongs to the engine's AudioSystem.
class AudioListener : public Component {
public:
    static void reflect(TypeBuilder<AudioListener> t);

    static float volume(Engine& e) { return AudioSystem::of(e).listener_volume(); }
    static void set_volume(Engine& e, float v) { AudioSystem::of(e).set_listener_volume(v); }
};

class AudioSource : public Component {
public:
    static void reflect(TypeBuilder<AudioSource> t);

    std::shared_ptr<AudioClip> clip;
    float volume = 1;  // 0..1
    bool loop = false;
    bool play_on_awake = false;
    bool mute = false;

    // Plays `clip` from the start, replacing this source's previous play (not its one-shots).
    void play();
    void stop();  // stops play() and one-shots
    // Plays a clip once on top of whatever is playing; overlapping one-shots are allowed.
    void play_one_shot(std::shared_ptr<AudioClip> one, float volume_scale = 1);
    // play() is still sounding (one-shots do not count, as with the usual engines).
    bool is_playing() const;
    int one_shots_playing() const;

    void on_enable() override {
        if (play_on_awake && clip) play();
    }
    void on_disable() override { stop(); }
};

}  // namespace engine
