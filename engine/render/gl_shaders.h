// GLSL sources of the renderer's passes and the compile-and-link step they share.
#pragma once
#include <string>

namespace engine::gl {

extern const char* const mesh_vs;
extern const char* const mesh_fs;  // needs a prelude with the #version line and its variant defines
extern const char* const particle_vs;
extern const char* const particle_fs;

// A linked program, or 0 with the compiler's or linker's message in `error`.
unsigned link_program(const char* vs, const char* fs, std::string& error, const char* fs_prelude = nullptr);

}  // namespace engine::gl
