/*
 * Draws the frame's particles in one instanced call, with one quad shared by them all and eight
 * floats for each particle. It relies on the vertex array that init() set up, and leaves blending
 * on, depth writes off and culling off, so it belongs late in draw(), which restores depth writes
 * and blending after it.
 */
#include <GL/glew.h>

#include "engine/gl/gl_renderer.h"
#include "engine/gl/shader_sources.h"

namespace engine {

// Camera-facing quads, blended over the scene without writing depth.
void GlRenderer::draw_particles(const RenderList& list, const Mat4& view_proj) {
    if (list.particles.empty()) return;
    std::vector<float> inst;
    // Position and size, then colour: the 32-byte stride of attributes 1 and 2 in init(), so a
    // change here needs one there.
    inst.reserve(list.particles.size() * 8);
    for (const auto& p : list.particles)
        inst.insert(inst.end(), {p.position.x, p.position.y, p.position.z, p.size, p.color.r, p.color.g,
                                 p.color.b, p.color.a});
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);  // billboards face the camera either way round
    const auto* program = gl::program(particle_program_, "particle", gl::particle_vs, gl::particle_fs);
    if (!program) return;
    glUseProgram(program->id);
    glUniformMatrix4fv(program->u.view_proj, 1, GL_FALSE, view_proj.m.data());
    Vec3 right = view_axis(list.view, 0), up = view_axis(list.view, 1);
    glUniform3f(program->u.right, right.x, right.y, right.z);
    glUniform3f(program->u.up, up.x, up.y, up.z);
    glBindVertexArray(particle_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, particle_instance_vbo_);
    // The vertex array already points at this buffer, so new contents need no new attribute
    // set-up.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(inst.size() * sizeof(float)), inst.data(),
                 GL_STREAM_DRAW);
    // Six vertices make the quad's two triangles, repeated once per particle in list order.
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(list.particles.size()));
    ++draw_calls_;
}

}  // namespace engine
