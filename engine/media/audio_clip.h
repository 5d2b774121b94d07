// AudioClip: a sound loaded from a WAV file. Its length is known without an audio device,
// so headless runs can tell when a clip would have finished; the mixer's sample data is
// loaded only while a device is open.
#pragma once
#include <memory>
#include <string>

struct Mix_Chunk;

namespace engine {

struct AudioClip {
    std::string name;
    float length = 0;  // seconds
    std::shared_ptr<Mix_Chunk> chunk;  // set when a device was open at load time (or later)

    // Reads the WAV header and samples for the length; empty with `error` on failure.
    static std::shared_ptr<AudioClip> load(const std::string& path, std::string& error);
};

}  // namespace engine
