// AudioClip: a sound loaded from a WAV file. Its length is read from the file itself, without
// an audio device, so headless runs can tell when a clip would have finished; a device's own
// copy of the samples is loaded only while there is one.
#pragma once
#include <memory>
#include <string>

namespace engine {

struct DeviceSound;  // defined by the device that loads it (AudioDevice)

struct AudioClip {
    std::string name;
    float length = 0;  // seconds
    std::shared_ptr<DeviceSound> samples;  // loaded by the device when first played with one

    // Reads the WAV header and the data's size for the length; empty with `error` on failure.
    // A file whose data is cut short plays what is there, with one log line naming it.
    static std::shared_ptr<AudioClip> load(const std::string& path, std::string& error);
};

}  // namespace engine
