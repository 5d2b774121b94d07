/*
 * Works out how long a WAV file plays and keeps the list of voices that says which sources are
 * sounding. A clip from AudioClip::load reaches AudioSystem through AudioSource::play or
 * play_one_shot; start_voice then records a Voice with its end time and, when a device is set, the
 * channel it got. What is playing is judged from those end times against the unscaled clock, not
 * by asking the device. A finished voice's channel number may have passed to another sound, so
 * prune() has to run before any channel is halted one by one.
 */
#include "engine/media/audio.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>
#include <string_view>

#include "engine/core/log.h"
#include "engine/media/asset_codecs.h"
#include "engine/scenes/registry.h"

namespace engine {
namespace {

// Builds the value from the last byte down, so the bytes 44 AC give 0xAC, then 0xAC44 = 44100. At
// most 4 bytes fit the result.
std::uint32_t little_endian(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

// A WAV file's frames, from its format chunk and the size of its data: the samples themselves
// are the device's to read. Empty, with the reason, when the file is no WAV this can tell the
// length of; `cut` says so when the data chunk is shorter than it claims to be (the RIFF size
// aside, which many writers get wrong).
struct WavFrames {
    double frames = 0;
    std::uint32_t rate = 0;
};
std::optional<WavFrames> read_wav(std::ifstream& in, std::uint64_t file_size, std::string& error, std::string& cut) {
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), sizeof riff) || std::string_view(reinterpret_cast<char*>(riff), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<char*>(riff) + 8, 4) != "WAVE") {
        error = "not a WAV file";
        return std::nullopt;
    }
    unsigned char fmt[40] = {};
    std::uint32_t fmt_size = 0, fact_frames = 0, data_bytes = 0;
    bool have_fmt = false, have_fact = false, have_data = false;
    // Walks the chunks up to the data chunk; whatever follows it is not read. `at` has 64 bits, so
    // adding a 32-bit chunk size cannot wrap, and it grows by at least 8 each round, so the loop
    // ends.
    for (std::uint64_t at = sizeof riff; !have_data && at + 8 <= file_size;) {
        unsigned char chunk[8];
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(reinterpret_cast<char*>(chunk), sizeof chunk)) break;
        const std::string_view id(reinterpret_cast<char*>(chunk), 4);
        const std::uint32_t size = little_endian(chunk + 4, 4);
        const std::uint64_t body = at + 8, left = file_size - body;
        if (id == "fmt ") {
            // Takes no more than the buffer holds or the file has left. Fewer than 16 bytes would
            // leave out the bit depth read at offset 14, so such a chunk is refused.
            fmt_size = static_cast<std::uint32_t>(std::min<std::uint64_t>({size, sizeof fmt, left}));
            if (size < 16 || fmt_size < 16 || !in.read(reinterpret_cast<char*>(fmt), fmt_size)) {
                error = "its format chunk is cut short";
                return std::nullopt;
            }
            have_fmt = true;
        } else if (id == "fact" && size >= 4 && left >= 4) {
            unsigned char n[4];
            if (in.read(reinterpret_cast<char*>(n), 4)) {
                fact_frames = little_endian(n, 4);
                have_fact = true;
            }
        } else if (id == "data") {
            have_data = true;
            data_bytes = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, left));
            if (data_bytes < size)
                cut = "its data holds " + std::to_string(data_bytes) + " of " + std::to_string(size) + " bytes";
        }
        // A chunk of 5 bytes takes up 6, so the next header starts at body + 6.
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!have_fmt || !have_data) {
        error = have_fmt ? "no data chunk" : "no format chunk";
        return std::nullopt;
    }
    std::uint32_t tag = little_endian(fmt, 2);
    const std::uint32_t channels = little_endian(fmt + 2, 2), rate = little_endian(fmt + 4, 4);
    const std::uint32_t align = little_endian(fmt + 12, 2), bits = little_endian(fmt + 14, 2);
    if (tag == 0xFFFE && fmt_size >= 26 + 2) tag = little_endian(fmt + 24, 2);  // extensible: the sub-format's tag
    if (channels == 0 || rate == 0) {
        error = "no channels or no sample rate";
        return std::nullopt;
    }
    WavFrames out{0, rate};
    switch (tag) {
        case 1:  // PCM
        case 3:  // IEEE float
        case 6:  // A-law
        case 7:  // mu-law
            // Whole bytes only: this also keeps bits / 8 at 1 or more, so the division below never
            // has a zero divisor.
            if (bits < 8 || bits % 8 != 0) {
                error = "samples of " + std::to_string(bits) + " bits";
                return std::nullopt;
            }
            // The whole-number division drops a last partial frame: 1003 bytes of 16-bit stereo
            // are 1003 / 4 = 250 frames.
            out.frames = static_cast<double>(data_bytes / (bits / 8 * channels));
            return out;
        case 2:     // Microsoft ADPCM
        case 0x11:  // IMA ADPCM
            // ADPCM packs samples into blocks, so bytes alone do not give the frames. The fact
            // chunk's count is preferred; otherwise it is whole blocks times the samples per block
            // at offset 18, so 20 blocks of 1017 are 20340 frames.
            if (have_fact) {
                out.frames = fact_frames;
            } else if (align > 0 && fmt_size >= 20) {
                out.frames = static_cast<double>(data_bytes / align) * little_endian(fmt + 18, 2);
            }
            return out;
        default: {
            char hex[32];
            std::snprintf(hex, sizeof hex, "encoding 0x%04x", static_cast<unsigned>(tag));
            error = std::string("an unsupported ") + hex;
            return std::nullopt;
        }
    }
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::load(const std::string& path, std::string& error) {
    // Opened at the end so that tellg() gives the file's size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = path + ": cannot be opened";
        return nullptr;
    }
    const auto file_size = static_cast<std::uint64_t>(in.tellg());
    in.seekg(0);
    std::string why, cut;
    const std::optional<WavFrames> wav = read_wav(in, file_size, why, cut);
    if (!wav) {
        error = path + ": " + why;
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = path;
    // read_wav refuses a rate of 0, so this can divide: 88200 frames at 44100 are 2 s.
    clip->length = static_cast<float>(wav->frames / wav->rate);
    if (!cut.empty()) {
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
    if (device_) {
        // Sounds are halted before the voices let go of their clips, which may hold the last
        // reference to samples still in play.
        device_->halt(-1);
        voices_.clear();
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

// Called whenever the volume, the pause state or the device changes, so a newly set device starts
// at the current level.
void AudioSystem::apply_volume() {
    if (device_) device_->set_master_volume(output_volume());
}

void AudioSystem::set_device(std::unique_ptr<AudioDevice> device) {
    // The old device is silenced while it still exists. Resetting the channels keeps the rule that
    // a channel of 0 or more means there is a device, which stop_voices and prune rely on when
    // they call halt without a check.
    if (device_) device_->halt(-1);
    for (Voice& v : voices_) v.channel = -1;  // the old device's channels
    device_ = std::move(device);
    apply_volume();
}

void AudioSystem::start_voice(AudioSource& source, std::shared_ptr<AudioClip> clip, float volume, bool loop,
                              bool one_shot) {
    if (!clip) return;
    prune();
    Voice v;
    v.source = Ref<Component>(&source);
    v.one_shot = one_shot;
    double now = engine_.time().unscaled_time;
    // A 2.5 s clip started at 10 ends at 12.5. A loop never reaches its end and goes only when it
    // is stopped or its source is gone.
    v.ends_at = loop ? std::numeric_limits<double>::infinity() : now + clip->length;
    if (device_) {
        // The samples are kept on the clip, so later voices of the same clip reuse them. If
        // loading fails or no channel is free, the voice is still recorded with channel -1 and
        // runs its time in silence.
        if (!clip->samples) clip->samples = device_->load(*clip);
        if (clip->samples) v.channel = device_->play(*clip->samples, loop, std::clamp(volume, 0.0f, 1.0f));
    }
    v.clip = std::move(clip);
    voices_.push_back(std::move(v));
    ++total_started_;
}

void AudioSystem::stop_voices(const AudioSource& source, bool one_shots_too) {
    // Drops finished voices first; halting one of their channels could cut off a newer sound that
    // now uses it.
    prune();
    std::erase_if(voices_, [&](const Voice& v) {
        if (v.source.get() != &source || (v.one_shot && !one_shots_too)) return false;
        if (v.channel >= 0) device_->halt(v.channel);
        return true;
    });
}

// Compares the end times itself, since a const method cannot prune and finished voices may still
// be in the list.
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
        // The source is gone but the sound is not over; for a loop, this is what ends it.
        if (!v.source) {
            if (v.channel >= 0) device_->halt(v.channel);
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
    // The previous play is stopped even when `clip` is null, so play() without a clip leaves only
    // the one-shots.
    audio.stop_voices(*this, false);
    if (!clip) return;
    // Mute is applied as volume 0 at the start, so a muted source still counts as playing for the
    // clip's length.
    audio.start_voice(*this, clip, mute ? 0 : volume, loop, false);
}

void AudioSource::stop() {
    // Looks the system up without creating it: if there is none, nothing has been started.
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
