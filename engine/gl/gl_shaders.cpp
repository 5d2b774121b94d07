/*
 * Turns pairs of GLSL sources into linked programs and hands failures back as text. Both stages
 * get the same prelude, so a variant's defines reach the vertex and fragment shader alike. Each
 * stage is compiled before a program object exists, and a failure at any step frees what was made
 * so far and yields 0, which compile_logged turns into a log line.
 */
#include "engine/gl/gl_shaders.h"

#include <GL/glew.h>

#include "engine/core/log.h"
#include "engine/gl/gl_loader.h"

namespace engine::gl {

namespace {

unsigned compile(GLenum kind, const char* src, std::string& error, const std::string& prelude) {
    GLuint s = glCreateShader(kind);
    // The prelude is a string of its own ahead of the source because the #version line must come
    // before any other code; the null lengths below mean both strings end at their terminator.
    const char* parts[] = {prelude.c_str(), src};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

std::string context_prelude() {
    if (context_is_es())
        return "#version 300 es\n"
               "precision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
               "precision highp sampler2DShadow;\n";
    return "#version 330 core\n";
}

int uniform_location(unsigned program, const char* name) { return glGetUniformLocation(program, name); }

void set_sampler(unsigned program, const char* name, int unit) {
    // glUniform1i writes to the current program, so this one is made current and stays so on
    // return.
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, name), unit);
}

unsigned compile_logged(const char* name, const char* vs, const char* fs, const std::string& defines) {
    std::string error;
    const unsigned id = link_program(vs, fs, error, defines.c_str());
    if (!id) log_error(std::string("Render: ") + name + ": " + error);
    return id;
}

unsigned link_program(const char* vs, const char* fs, std::string& error, const char* defines) {
    const std::string prelude = context_prelude() + (defines ? defines : "");
    GLuint v = compile(GL_VERTEX_SHADER, vs, error, prelude);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error, prelude);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // While attached, the shaders are only marked for deletion; they go with the program, so
    // neither outcome below has to free them.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link failed: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace engine::gl
