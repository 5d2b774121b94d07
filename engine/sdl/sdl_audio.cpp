/*
 * Plays the engine's sounds through SDL_mixer, whose functions are looked up at run time and
 * called through one table of pointers. open_sdl_audio finds the library, starts SDL's audio and
 * opens the mixer, in that order, and returns null if a step fails. The device it returns then
 * owns that set-up, and its destructor takes it down in reverse.
 */
#include "engine/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

#include "engine/core/log.h"
#include "engine/core/run_time_library.h"
#include "engine/media/audio_clip.h"

namespace engine {

// The deleter is a pointer taken from the mixer's table, since Mix_FreeChunk is known only once
// the library is loaded.
struct DeviceSound {
    std::unique_ptr<Mix_Chunk, void (*)(Mix_Chunk*)> chunk;
};

namespace {

// SDL_mixer is opened with the sound device, after the first frame: the decoders it brings
// (MIDI synthesis, MOD, Opus, Vorbis, with their own libraries) stay off the way to it.
struct MixerApi {
    int (*OpenAudio)(int, Uint16, int, int);
    void (*CloseAudio)();
    int (*AllocateChannels)(int);
    int (*MasterVolume)(int);
    Mix_Chunk* (*LoadWAV)(const char*);
    void (*FreeChunk)(Mix_Chunk*);
    int (*PlayChannel)(int, Mix_Chunk*, int);
    int (*Volume)(int, int);
    int (*HaltChannel)(int);
};

// Null, with the reason in `error`, when the library cannot be opened.
const MixerApi* mixer(std::string& error) {
    // The statics make the lookup happen once, and later calls reuse its outcome, failure
    // included. They also keep the table in place for SdlAudio, which holds a reference to it.
    static MixerApi m{};
    static RunTimeLibrary lib("libSDL2_mixer-2.0.so.0");
    static const bool found = [] {
        lib.find(m.OpenAudio, "Mix_OpenAudio");
        lib.find(m.CloseAudio, "Mix_CloseAudio");
        lib.find(m.AllocateChannels, "Mix_AllocateChannels");
        lib.find(m.MasterVolume, "Mix_MasterVolume");
        lib.find(m.LoadWAV, "Mix_LoadWAV");
        lib.find(m.FreeChunk, "Mix_FreeChunk");
        lib.find(m.PlayChannel, "Mix_PlayChannel");
        lib.find(m.Volume, "Mix_Volume");
        lib.find(m.HaltChannel, "Mix_HaltChannel");
        return lib.ok();
    }();
    if (!found) error = lib.error();
    return found ? &m : nullptr;
}

// Maps 0..1 to SDL_mixer's 0..128; adding 0.5 rounds to the nearest step, so 0.7 gives 89.6 and
// then 90.
int mixer_volume(float volume) { return static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f); }

class SdlAudio final : public AudioDevice {
public:
    explicit SdlAudio(const MixerApi& mix) : mix_(mix) {}
    ~SdlAudio() override {
        // Channel -1 means all channels: everything stops before the mixer closes.
        mix_.HaltChannel(-1);
        mix_.CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    std::shared_ptr<DeviceSound> load(const AudioClip& clip) override {
        Mix_Chunk* c = mix_.LoadWAV(clip.name.c_str());
        if (!c) {
            log_error("Audio: " + clip.name + ": " + Mix_GetError());
            return nullptr;
        }
        return std::make_shared<DeviceSound>(DeviceSound{{c, mix_.FreeChunk}});
    }
    int play(DeviceSound& sound, bool loop, float volume) override {
        // The first -1 asks for any free channel and a loop count of -1 repeats endlessly. With no
        // channel free the result is -1, which the caller receives.
        const int channel = mix_.PlayChannel(-1, sound.chunk.get(), loop ? -1 : 0);
        // A channel keeps the volume of its previous sound, so it is set on each play, once the
        // channel is known.
        if (channel >= 0) mix_.Volume(channel, mixer_volume(volume));
        return channel;
    }
    void halt(int channel) override { mix_.HaltChannel(channel); }
    void set_master_volume(float volume) override { mix_.MasterVolume(mixer_volume(volume)); }

private:
    const MixerApi& mix_;
};

}  // namespace

std::unique_ptr<AudioDevice> open_sdl_audio() {
    std::string missing;
    const MixerApi* mix = mixer(missing);
    if (!mix) {
        log_info("Audio: no sound library (" + missing + "); sounds are tracked silently");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_info(std::string("Audio: no sound device (") + SDL_GetError() + "); sounds are tracked silently");
        return nullptr;
    }
    // Stereo at 44100 Hz with a buffer of 1024 sample frames, about 23 ms of sound.
    if (mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log_info(std::string("Audio: no sound device (") + Mix_GetError() + "); sounds are tracked silently");
        // Balances the SDL_InitSubSystem above, as no SdlAudio exists yet to do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Up to 32 sounds can play at once; SDL_mixer starts with 8 channels.
    mix->AllocateChannels(32);
    return std::make_unique<SdlAudio>(*mix);
}

}  // namespace engine
