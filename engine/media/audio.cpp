#include "engine/media/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/run_time_library.h"
#include "engine/media/asset_codecs.h"
#include "engine/scenes/registry.h"

namespace engine {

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

namespace {

// Null, with the reason in `error`, when the library cannot be opened.
const MixerApi* mixer(std::string& error) {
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

}  // namespace

std::shared_ptr<AudioClip> AudioClip::load(const std::string& path, std::string& error) {
    SDL_AudioSpec wav_format{};
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    // SDL plays a file cut short for the part that is left, without a word: read it strictly
    // first (the RIFF size aside, which many writers get wrong), so the cut is named.
    SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
    const bool whole = SDL_LoadWAV(path.c_str(), &wav_format, &buffer, &bytes) != nullptr;
    const std::string cut = whole ? "" : SDL_GetError();
    SDL_ResetHint(SDL_HINT_WAVE_TRUNCATION);
    if (!whole && !SDL_LoadWAV(path.c_str(), &wav_format, &buffer, &bytes)) {
        error = path + ": " + SDL_GetError();
        return nullptr;
    }
    SDL_FreeWAV(buffer);
    auto clip = std::make_shared<AudioClip>();
    clip->name = path;
    int frame_bytes = (SDL_AUDIO_BITSIZE(wav_format.format) / 8) * wav_format.channels;
    if (frame_bytes > 0 && wav_format.freq > 0)
        clip->length = static_cast<float>(bytes / static_cast<Uint32>(frame_bytes)) / static_cast<float>(wav_format.freq);
    if (!whole) {
        char left[64];
        std::snprintf(left, sizeof left, "; it plays the %.2f s that are there", static_cast<double>(clip->length));
        log_error("Audio: " + path + " is cut short (" + cut + ")" + left);
    }
    return clip;
}

AudioSystem& AudioSystem::of(Engine& engine) {
    if (auto* s = engine.system<AudioSystem>()) return *s;
    return *engine.add_system(std::make_unique<AudioSystem>(engine));
}

AudioSystem::~AudioSystem() {
    if (device_open_) {
        mix_->HaltChannel(-1);
        voices_.clear();
        mix_->CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void AudioSystem::set_listener_volume(float v) {
    listener_volume_ = std::clamp(v, 0.0f, 1.0f);
    apply_volume();
}

void AudioSystem::application_paused(Engine&, bool paused) {
    app_paused_ = paused;
    apply_volume();
}

void AudioSystem::apply_volume() {
    if (device_open_) mix_->MasterVolume(static_cast<int>(output_volume() * MIX_MAX_VOLUME + 0.5f));
}

bool AudioSystem::open_device() {
    if (device_open_) return true;
    std::string missing;
    mix_ = mixer(missing);
    if (!mix_) {
        log_info("Audio: no sound library (" + missing + "); sounds are tracked silently");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_info(std::string("Audio: no sound device (") + SDL_GetError() + "); sounds are tracked silently");
        return false;
    }
    if (mix_->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log_info(std::string("Audio: no sound device (") + Mix_GetError() + "); sounds are tracked silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mix_->AllocateChannels(32);
    device_open_ = true;
    apply_volume();
    return true;
}

void AudioSystem::load_chunk(AudioClip& clip) {
    if (!device_open_ || clip.chunk) return;
    if (Mix_Chunk* c = mix_->LoadWAV(clip.name.c_str())) clip.chunk = std::shared_ptr<Mix_Chunk>(c, mix_->FreeChunk);
    else log_error("Audio: " + clip.name + ": " + Mix_GetError());
}

void AudioSystem::start_voice(AudioSource& source, std::shared_ptr<AudioClip> clip, float volume, bool loop,
                              bool one_shot) {
    if (!clip) return;
    prune();
    Voice v;
    v.source = Ref<Component>(&source);
    v.one_shot = one_shot;
    double now = engine_.time().unscaled_time;
    v.ends_at = loop ? std::numeric_limits<double>::infinity() : now + clip->length;
    if (device_open_) {
        load_chunk(*clip);
        if (clip->chunk) {
            v.channel = mix_->PlayChannel(-1, clip->chunk.get(), loop ? -1 : 0);
            if (v.channel >= 0)
                mix_->Volume(v.channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
        }
    }
    v.clip = std::move(clip);
    voices_.push_back(std::move(v));
    ++total_started_;
}

void AudioSystem::stop_voices(const AudioSource& source, bool one_shots_too) {
    prune();
    std::erase_if(voices_, [&](const Voice& v) {
        if (v.source.get() != &source || (v.one_shot && !one_shots_too)) return false;
        if (v.channel >= 0) mix_->HaltChannel(v.channel);
        return true;
    });
}

int AudioSystem::playing_voices(const AudioSource& source, bool one_shots) const {
    double now = engine_.time().unscaled_time;
    int n = 0;
    for (const Voice& v : voices_)
        if (v.source.get() == &source && v.one_shot == one_shots && v.ends_at > now) ++n;
    return n;
}

void AudioSystem::prune() {
    double now = engine_.time().unscaled_time;
    std::erase_if(voices_, [&](const Voice& v) {
        if (v.ends_at <= now) return true;  // finished: its channel may already serve another voice
        if (!v.source) {
            if (v.channel >= 0) mix_->HaltChannel(v.channel);
            return true;
        }
        return false;
    });
}

void AudioSource::reflect(TypeBuilder<AudioSource> t) {
    t.name("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("play_on_awake", &AudioSource::play_on_awake)
        .field("mute", &AudioSource::mute)
        .method("play", &AudioSource::play)
        .method("stop", &AudioSource::stop);
}

void AudioSource::play() {
    auto& audio = AudioSystem::of(engine());
    audio.stop_voices(*this, false);
    if (!clip) return;
    audio.start_voice(*this, clip, mute ? 0 : volume, loop, false);
}

void AudioSource::stop() {
    if (auto* audio = engine().system<AudioSystem>()) audio->stop_voices(*this, true);
}

void AudioSource::play_one_shot(std::shared_ptr<AudioClip> one, float volume_scale) {
    if (!one) return;
    AudioSystem::of(engine()).start_voice(*this, std::move(one), mute ? 0 : volume * volume_scale, false, true);
}

bool AudioSource::is_playing() const {
    auto* audio = engine().system<AudioSystem>();
    return audio && audio->playing_voices(*this, false) > 0;
}

int AudioSource::one_shots_playing() const {
    auto* audio = engine().system<AudioSystem>();
    return audio ? audio->playing_voices(*this, true) : 0;
}

void AudioListener::reflect(TypeBuilder<AudioListener> t) {
    t.name("AudioListener");
}

}  // namespace engine
