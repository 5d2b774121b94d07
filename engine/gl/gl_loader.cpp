/*
 * Fills in the OpenGL function pointers for the current context and tells whether that context is
 * ES. GLEW gets the first try, then each function still null is looked up by name through the
 * caller's loader, and the names that neither finds are gathered into one message. A context must
 * be current before either function runs, since both ask the driver about it.
 */
#include "engine/gl/gl_loader.h"

#include <GL/glew.h>

#include <cstring>

namespace engine::gl {

// ES version strings begin with the nine characters "OpenGL ES", while desktop ones begin with the
// number. With no context current glGetString gives null, and the answer is false.
bool context_is_es() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version && std::strncmp(version, "OpenGL ES", 9) == 0;
}

std::string load_gl_functions(void* (*get_proc)(const char*)) {
    // GLEW reads this flag inside glewInit, so it has to be set first.
    glewExperimental = GL_TRUE;  // every entry point, whether or not the version string lists it
    // An error here does not stop the load: the result is kept and matters only if a function is
    // still missing at the end.
    const GLenum glew = glewInit();
    std::string missing;
    // Every function past OpenGL 1.1 that engine/gl and engine/sdl call (those of 1.1 are the
    // library's own exports); scripts/check_gl_es.py checks that none is missing here.
#define PICKUP_GL_LOAD(name)                                                          \
    if (!name) name = reinterpret_cast<decltype(name)>(get_proc(#name));              \
    if (!name) missing += missing.empty() ? #name : ", " #name;
    // A pointer GLEW has already set is left alone. Names join with commas, so two failures give
    // "glActiveTexture, glAttachShader".
    PICKUP_GL_LOAD(glActiveTexture)
    PICKUP_GL_LOAD(glAttachShader)
    PICKUP_GL_LOAD(glBindBuffer)
    PICKUP_GL_LOAD(glBindFramebuffer)
    PICKUP_GL_LOAD(glBindVertexArray)
    PICKUP_GL_LOAD(glBlendEquation)
    PICKUP_GL_LOAD(glBlendEquationSeparate)
    PICKUP_GL_LOAD(glBlendFuncSeparate)
    PICKUP_GL_LOAD(glBufferData)
    PICKUP_GL_LOAD(glCheckFramebufferStatus)
    PICKUP_GL_LOAD(glCompileShader)
    PICKUP_GL_LOAD(glCreateProgram)
    PICKUP_GL_LOAD(glCreateShader)
    PICKUP_GL_LOAD(glDeleteBuffers)
    PICKUP_GL_LOAD(glDeleteFramebuffers)
    PICKUP_GL_LOAD(glDeleteProgram)
    PICKUP_GL_LOAD(glDeleteShader)
    PICKUP_GL_LOAD(glDeleteVertexArrays)
    PICKUP_GL_LOAD(glDepthRangef)
    PICKUP_GL_LOAD(glDrawArraysInstanced)
    PICKUP_GL_LOAD(glDrawBuffers)
    PICKUP_GL_LOAD(glDrawElementsInstanced)
    PICKUP_GL_LOAD(glEnableVertexAttribArray)
    PICKUP_GL_LOAD(glFramebufferTexture2D)
    PICKUP_GL_LOAD(glGenBuffers)
    PICKUP_GL_LOAD(glGenFramebuffers)
    PICKUP_GL_LOAD(glGenVertexArrays)
    PICKUP_GL_LOAD(glGenerateMipmap)
    PICKUP_GL_LOAD(glGetProgramInfoLog)
    PICKUP_GL_LOAD(glGetProgramiv)
    PICKUP_GL_LOAD(glGetShaderInfoLog)
    PICKUP_GL_LOAD(glGetShaderiv)
    PICKUP_GL_LOAD(glGetUniformLocation)
    PICKUP_GL_LOAD(glLinkProgram)
    PICKUP_GL_LOAD(glShaderSource)
    PICKUP_GL_LOAD(glUniform1f)
    PICKUP_GL_LOAD(glUniform1i)
    PICKUP_GL_LOAD(glUniform2f)
    PICKUP_GL_LOAD(glUniform3f)
    PICKUP_GL_LOAD(glUniform3fv)
    PICKUP_GL_LOAD(glUniform4f)
    PICKUP_GL_LOAD(glUniform4fv)
    PICKUP_GL_LOAD(glUniformMatrix4fv)
    PICKUP_GL_LOAD(glUseProgram)
    PICKUP_GL_LOAD(glVertexAttribDivisor)
    PICKUP_GL_LOAD(glVertexAttribPointer)
#undef PICKUP_GL_LOAD
    if (missing.empty()) return {};
    // GLEW may complain about GLX on some set-ups while the functions still load.
    std::string problem = "no " + missing;
    // GLEW's own error is added only beside a missing function, as a likely cause.
    if (glew != GLEW_OK) problem += std::string(" (GLEW: ") + reinterpret_cast<const char*>(glewGetErrorString(glew)) + ")";
    return problem;
}

}  // namespace engine::gl
