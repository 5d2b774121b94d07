// The sound device on SDL: SDL's audio output through SDL_mixer, for the engine's AudioSystem.
#pragma once
#include <memory>

#include "engine/media/audio.h"

namespace engine {

// Opens the default output device; null (and one log line) when there is no sound library or
// no device, and the game then tracks its sounds silently.
std::unique_ptr<AudioDevice> open_sdl_audio();

}  // namespace engine
