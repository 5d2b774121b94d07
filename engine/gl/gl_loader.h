// Loads the OpenGL functions the renderer calls, for the current context: OpenGL 3.3 core or
// OpenGL ES 3.0.
#pragma once
#include <string>

namespace engine::gl {

// GLEW first; what it leaves out (on an ES context it loads by the desktop version it reads,
// and through GLX, not EGL) is looked up with `get_proc` (the window layer's loader). Empty
// when every function is there, else what is missing.
std::string load_gl_functions(void* (*get_proc)(const char*));

// True when the current context is OpenGL ES.
bool context_is_es();

}  // namespace engine::gl
