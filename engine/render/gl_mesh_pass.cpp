/*
 * Draws one frame from a render list. Items are sorted into solid, cut-out and see-through groups,
 * gathered into batches, and their per-instance data is uploaded in one go before the first mesh
 * is drawn. The order is then solid, cut-out, ground, water, see-through, particles and weather,
 * so what blends lands on finished opaque surfaces. Batches consume the instance buffer strictly
 * in the order it was filled, so the filling loop and the drawing order must change together.
 */
#include <GL/glew.h>

#include <algorithm>
#include <cstddef>

#include "engine/render/gl_renderer.h"
#include "engine/render/world_pass.h"

namespace engine {

// Uniform values belong to one program, so this runs once for each program the frame uses. It
// leaves `program` in use.
void GlRenderer::set_frame_uniforms(unsigned program, const RenderList& list, const Mat4& view_proj, Vec3 eye) {
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "u_view_proj"), 1, GL_FALSE, view_proj.m.data());
    Vec3 sun = list.sun_direction;
    glUniform3f(glGetUniformLocation(program, "u_sun_dir"), sun.x, sun.y, sun.z);
    glUniform3f(glGetUniformLocation(program, "u_sun_color"), list.sun_color.r * list.sun_intensity,
                list.sun_color.g * list.sun_intensity, list.sun_color.b * list.sun_intensity);
    glUniform3f(glGetUniformLocation(program, "u_ambient"), list.ambient.r, list.ambient.g, list.ambient.b);
    glUniform3f(glGetUniformLocation(program, "u_eye"), eye.x, eye.y, eye.z);
    glUniform4f(glGetUniformLocation(program, "u_sky"), list.sky.r, list.sky.g, list.sky.b, 1);
    glUniform1f(glGetUniformLocation(program, "u_fog"), list.fog_distance);
    glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
    // Lights past the limit are dropped by their place in the list, not by their distance from the
    // eye.
    int points = std::min<int>(static_cast<int>(list.point_lights.size()), max_point_lights);
    glUniform1i(glGetUniformLocation(program, "u_point_count"), points);
    float pos[4 * max_point_lights] = {}, col[3 * max_point_lights] = {};
    for (int i = 0; i < points; ++i) {
        const auto& p = list.point_lights[static_cast<std::size_t>(i)];
        pos[i * 4] = p.position.x; pos[i * 4 + 1] = p.position.y; pos[i * 4 + 2] = p.position.z;
        // A zero or negative range goes up as 0.001, so the fourth component is always positive.
        pos[i * 4 + 3] = std::max(p.range, 1e-3f);
        col[i * 3] = p.color.r * p.intensity; col[i * 3 + 1] = p.color.g * p.intensity;
        col[i * 3 + 2] = p.color.b * p.intensity;
    }
    // The whole arrays are sent whatever the count; slots past `points` hold zeros.
    glUniform4fv(glGetUniformLocation(program, "u_point_pos"), max_point_lights, pos);
    glUniform3fv(glGetUniformLocation(program, "u_point_color"), max_point_lights, col);
}

void GlRenderer::draw(const RenderList& list, int width, int height) {
    release_expired_textures();
    draw_calls_ = 0;
    glViewport(0, 0, width, height);
    glClearColor(list.sky.r, list.sky.g, list.sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Back faces are never seen on closed meshes; skipping them halves a software rasteriser's
    // work. The world is left-handed, so front faces wind clockwise on screen; a mirrored
    // object (negative scale) turns its winding round.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    // Mirrors the winding last given to glFrontFace, so draw_batch changes it only when needed.
    // The two must agree whenever a batch starts.
    bool mirrored = false;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    Mat4 view_proj = list.projection * list.view;
    Vec3 eye = view_eye(list.view);

    // The second index picks the shader variant built with point lights, so a scene without them
    // runs the shorter one.
    const bool points = !list.point_lights.empty();
    const MeshProgram& solid_program = programs_[0][points];
    const MeshProgram& cutout_program = programs_[1][points];
    set_frame_uniforms(solid_program.id, list, view_proj, eye);
    set_frame_uniforms(cutout_program.id, list, view_proj, eye);
    glActiveTexture(GL_TEXTURE0);

    // Solid items near to far, so hidden fragments fail the depth test before shading; then
    // cut-out ones; then see-through items far to near so blending layers correctly. Solid and
    // cut-out items sharing a mesh part, a texture and a winding go in one instanced draw: a
    // software rasteriser pays for every draw call, not only for its triangles.
    struct Entry {
        const DrawItem* item;
        float depth;
        bool mirrored;
    };
    std::vector<Entry> solid, cutout, blended;
    for (const auto& item : list.items) {
        // An item whose mesh was not uploaded through ensure_mesh is left out, which also keeps
        // the later meshes_.at from throwing.
        if (!meshes_.count(item.mesh)) continue;
        // The translation column is the object's origin, so sorting goes by that point and not by
        // the nearest surface.
        Vec3 p{item.model.at(0, 3), item.model.at(1, 3), item.model.at(2, 3)};
        const Mat4& m = item.model;
        // The determinant of the upper 3x3 is negative when an odd number of axes is flipped:
        // scale (-1, 1, 1) gives -1 and counts as mirrored, while (-1, -1, 1) gives 1 and keeps
        // its winding.
        const float det = m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
                          m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
                          m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
        // The squared distance orders items just as the distance would, without a square root.
        Entry e{&item, (p - eye).length_squared(), det < 0};
        // The item's own alpha is tested first, so a see-through item blends even when its texture
        // has holes. The small margin keeps an alpha that rounding left just under 1 among the
        // solid items.
        if (item.color.a < 0.999f) blended.push_back(e);
        else (gpu_texture(item.texture).cutout ? cutout : solid).push_back(e);
    }
    auto near_first = [](const Entry& a, const Entry& b) { return a.depth < b.depth; };
    std::sort(solid.begin(), solid.end(), near_first);
    std::sort(cutout.begin(), cutout.end(), near_first);
    std::sort(blended.begin(), blended.end(), [](const Entry& a, const Entry& b) { return a.depth > b.depth; });

    // Batches in drawing order; a batch is drawn where its nearest member falls.
    struct Batch {
        const DrawItem* first;  // mesh, part and texture of every member
        bool mirrored;
        std::vector<const DrawItem*> members;
    };
    auto same_kind = [](const Batch& b, const Entry& e) {
        const DrawItem& a = *b.first;
        const DrawItem& d = *e.item;
        return b.mirrored == e.mirrored && a.mesh == d.mesh && a.texture == d.texture &&
               a.first_index == d.first_index && a.index_count == d.index_count;
    };
    // With `merge`, entries A, B, A become two batches, A with two members and B with one. Without
    // it each entry stays alone, since joining the two A's would draw one of them on the wrong
    // side of B and blend in the wrong order.
    auto batch = [&](const std::vector<Entry>& entries, bool merge) {
        std::vector<Batch> out;
        for (const Entry& e : entries) {
            Batch* into = nullptr;
            if (merge)
                for (Batch& b : out)
                    if (same_kind(b, e)) {
                        into = &b;  // kinds are distinct, so the first match is the only one
                        break;
                    }
            if (!into) into = &out.emplace_back(Batch{e.item, e.mirrored, {}});
            into->members.push_back(e.item);
        }
        return out;
    };
    // Batches point into list.items, so the list must not change until the last batch is drawn.
    const std::vector<Batch> passes[3] = {batch(solid, true), batch(cutout, true), batch(blended, false)};

    // Every instance of the frame in one buffer: model matrix, colour, uv offset and scale.
    std::vector<float> data;
    // Each instance takes 16 floats of matrix and 8 more, 24 in all or six vec4s; instance_vec4s
    // has to match, as the stride below is computed from it.
    data.reserve(list.items.size() * instance_vec4s * 4);
    for (const auto& pass : passes)
        for (const Batch& b : pass)
            for (const DrawItem* d : b.members) {
                data.insert(data.end(), d->model.m.begin(), d->model.m.end());
                data.insert(data.end(), {d->color.r, d->color.g, d->color.b, d->color.a, d->uv_offset.x,
                                         d->uv_offset.y, d->uv_scale.x, d->uv_scale.y});
            }
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);

    std::size_t next_instance = 0;
    // Draws one batch and moves next_instance past its members. The caller must already have put
    // `program` in use, because the uniform set here goes to the current program.
    auto draw_batch = [&](const MeshProgram& program, const Batch& b) {
        const GpuMesh& mesh = meshes_.at(b.first->mesh);
        if (b.mirrored != mirrored) {
            mirrored = b.mirrored;
            glFrontFace(mirrored ? GL_CCW : GL_CW);
        }
        glUniform1i(program.textured, b.first->texture ? 1 : 0);
        // A null texture binds the white one, so the sampler has a valid image even with
        // u_textured at 0.
        glBindTexture(GL_TEXTURE_2D, texture_name(b.first->texture));
        glBindVertexArray(mesh.vao);
        const std::size_t stride = instance_vec4s * 4 * sizeof(float);
        // The batch's place in the shared buffer is given through the attribute offsets. For a
        // batch starting at instance 5, the colour (a = 4) lies at 5 * 96 + 4 * 16 = 544 bytes.
        // The pointers take the buffer bound to GL_ARRAY_BUFFER at this moment, so that must be
        // instance_vbo_.
        for (GLuint a = 0; a < instance_vec4s; ++a)
            glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                                  reinterpret_cast<void*>(next_instance * stride + a * 4 * sizeof(float)));
        next_instance += b.members.size();
        auto total = static_cast<std::uint32_t>(mesh.index_count);
        std::uint32_t first = std::min(b.first->first_index, total);
        // An index count of 0 means the rest of the mesh. Ranges are cut to what the mesh has:
        // with 300 indices, a part starting at 240 and asking for 90 draws 60.
        std::uint32_t count = b.first->index_count == 0 ? total - first : std::min(b.first->index_count, total - first);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<std::uintptr_t>(first) * sizeof(std::uint32_t)),
                                static_cast<GLsizei>(b.members.size()));
        ++draw_calls_;
    };
    glUseProgram(solid_program.id);
    for (const Batch& b : passes[0]) draw_batch(solid_program, b);
    glUseProgram(cutout_program.id);
    for (const Batch& b : passes[1]) draw_batch(cutout_program, b);
    glFrontFace(GL_CW);  // the world pass draws unmirrored
    // Must follow the glFrontFace call above; a stale true would make a mirrored see-through batch
    // skip its switch to GL_CCW.
    mirrored = false;
    world_->draw_ground(list, view_proj, eye);
    world_->draw_water(list, view_proj, eye);
    if (!passes[2].empty()) {
        glUseProgram(cutout_program.id);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // See-through items are still tested against the depth of solid ones but write none, so
        // they do not hide each other.
        glDepthMask(GL_FALSE);
        for (const Batch& b : passes[2]) draw_batch(cutout_program, b);
    }

    draw_particles(list, view_proj);
    world_->draw_weather(list, view_proj, eye);
    glBindVertexArray(0);
    // glClear obeys the depth mask, and the next frame clears before it sets the mask, so leaving
    // writes off here would keep this frame's depth values.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glUseProgram(0);
}

}  // namespace engine
