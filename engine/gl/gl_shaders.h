// GLSL sources of the renderer's passes and the compile-and-link step they share.
#pragma once
#include <string>

namespace engine::gl {

extern const char* const mesh_vs;
extern const char* const mesh_fs;
extern const char* const shadow_vs;
extern const char* const shadow_fs;
extern const char* const sky_vs;
extern const char* const sky_fs;
inline constexpr int sky_segments = 48, sky_rings = 17;  // as sky_vs draws them
extern const char* const sun_vs;
extern const char* const sun_fs;
extern const char* const backdrop_vs;
extern const char* const backdrop_fs;
extern const char* const particle_vs;
extern const char* const particle_fs;

// A linked program, or 0 with the compiler's or linker's message in `error`. The sources get
// the #version line and then `defines` (the variant's #define lines) in front.
unsigned link_program(const char* vs, const char* fs, std::string& error, const char* defines = nullptr);

// A program compiled when a frame first needs it, so start-up pays only for what the first
// frames draw. One that fails is logged once and not tried again; its part is left out.
struct LazyProgram {
    unsigned id = 0;
    bool tried = false;
};
unsigned program(LazyProgram& slot, const char* vs, const char* fs, const std::string& defines = {});

}  // namespace engine::gl
