#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "engine/gl/gl_renderer.h"
#include "engine/gl/gl_shaders.h"
#include "engine/gl/shader_sources.h"

namespace engine {
namespace {

// Metres before the shadowed area, toward the sun, where casters still throw shadows into it.
constexpr float caster_reach = 60;

}  // namespace

void GlRenderer::ensure_shadow_target(int which) {
    if (shadow_fbos_[which]) return;
    const int size = shadow_size >> (shadow_sizes - 1 - which);
    glGenTextures(1, &shadow_textures_[which]);
    glBindTexture(GL_TEXTURE_2D, shadow_textures_[which]);
    // Sixteen bits hold the depths of a few dozen metres to millimetres, and half the memory
    // keeps more of the map in the cache of a software rasteriser.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    // One compared texel per look-up: blending four (2x2 filtering) costs a software
    // rasteriser twice as much on every shadowed pixel, most of the screen.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // Outside the map nothing is shadowed: the map's outermost texels are never drawn on (see
    // the scissor below), so clamping to the edge reads them, cheaper than a border colour.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &shadow_fbos_[which]);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbos_[which]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_textures_[which], 0);
    const GLenum no_colour = GL_NONE;  // glDrawBuffer is not in OpenGL ES
    glDrawBuffers(1, &no_colour);
    glReadBuffer(GL_NONE);
}

Mat4 GlRenderer::draw_shadow_map(const RenderList& list, const std::vector<Entry>& casters) {
    // The map covers a sphere round the near part of the view (the eye to shadow_distance),
    // so its size does not change as the camera turns; its centre moves in whole texels, so
    // shadow edges stay put while the camera moves.
    const Vec3 eye = view_eye(list.view), forward = view_axis(list.view, 2);
    const float far = std::max(list.shadow_distance, 1.0f);
    const float tan_h = 1 / std::max(list.projection.at(0, 0), 1e-3f), tan_v = 1 / std::max(list.projection.at(1, 1), 1e-3f);
    const float spread = tan_h * tan_h + tan_v * tan_v;
    const float along = std::min(far * (1 + spread) * 0.5f, far);
    const Vec3 centre = eye + forward * along;
    const float radius = std::sqrt((far - along) * (far - along) + far * far * spread);

    const Vec3 z = list.sun_direction.normalized();
    const Vec3 up_hint = std::abs(z.y) > 0.99f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    const Vec3 x = cross(up_hint, z).normalized();
    const Vec3 y = cross(z, x);
    const float texel = 2 * radius / static_cast<float>(shadow_size);
    const float cx = std::floor(dot(centre, x) / texel) * texel, cy = std::floor(dot(centre, y) / texel) * texel;
    const float z_near = dot(centre, z) - radius - caster_reach, z_far = dot(centre, z) + radius;

    // The casters that reach the map, and their square across the sunlight (from the sphere's
    // centre), within the sphere's. The map is centred on a whole texel as the sphere's is, so
    // shadow edges stay put when its size changes, with a texel more each side for the
    // never-drawn border.
    std::vector<Entry> inside;
    float lo_x = radius, hi_x = -radius, lo_y = radius, hi_y = -radius;
    for (const Entry& e : casters) {
        const float ex = dot(e.centre, x) - cx, ey = dot(e.centre, y) - cy, ez = dot(e.centre, z);
        if (std::abs(ex) > radius + e.radius || std::abs(ey) > radius + e.radius || ez + e.radius < z_near ||
            ez - e.radius > z_far)
            continue;
        inside.push_back(e);
        lo_x = std::min(lo_x, ex - e.radius), hi_x = std::max(hi_x, ex + e.radius);
        lo_y = std::min(lo_y, ey - e.radius), hi_y = std::max(hi_y, ey + e.radius);
    }
    lo_x = cx + std::max(lo_x, -radius), hi_x = cx + std::min(hi_x, radius);
    lo_y = cy + std::max(lo_y, -radius), hi_y = cy + std::min(hi_y, radius);
    const float mx = std::floor((lo_x + hi_x) * 0.5f / texel) * texel, my = std::floor((lo_y + hi_y) * 0.5f / texel) * texel;
    const float need = 2 * std::max({hi_x - mx, mx - lo_x, hi_y - my, my - lo_y}) / texel + 4;
    int which = 0, size = shadow_size >> (shadow_sizes - 1);
    while (which < shadow_sizes - 1 && static_cast<float>(size) < need) ++which, size *= 2;
    const bool whole = which == shadow_sizes - 1;
    const float half = texel * static_cast<float>(size) * 0.5f;
    ensure_shadow_target(which);
    shadow_texture_ = shadow_textures_[which];

    // World to light clip space: x and y over the map, depth from z_near to z_far.
    Mat4 light;
    const Vec3 axes[3] = {x, y, z};
    const float offsets[3] = {whole ? cx : mx, whole ? cy : my, (z_near + z_far) * 0.5f};
    const float scales[3] = {1 / half, 1 / half, 2 / (z_far - z_near)};
    for (int r = 0; r < 3; ++r) {
        light.at(r, 0) = axes[r].x * scales[r];
        light.at(r, 1) = axes[r].y * scales[r];
        light.at(r, 2) = axes[r].z * scales[r];
        light.at(r, 3) = -offsets[r] * scales[r];
    }

    const std::vector<Batch> batches = make_batches(inside, true, false);
    std::vector<float> data;
    data.reserve(inside.size() * instance_vec4s * 4);
    for (const Batch& b : batches)
        for (const DrawItem* d : b.members) append_instance(data, *d);

    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbos_[which]);
    glViewport(0, 0, size, size);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 1, size - 2, size - 2);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // Back faces into the map: the lit front faces are then well clear of the depths they are
    // compared with, and the faces that do meet their own depth are turned from the sun anyway.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 2.0f);
    // Without its program the map stays cleared: everything lit.
    const auto* shadow = gl::program(shadow_program_, "shadow", gl::shadow_vs, gl::shadow_fs);
    if (shadow) {
        glUseProgram(shadow->id);
        glUniformMatrix4fv(shadow->u.light_view_proj, 1, GL_FALSE, light.m.data());
    }
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
    std::size_t next = 0;
    for (const Batch& b : batches) {
        if (!shadow) break;
        glFrontFace(b.mirrored ? GL_CCW : GL_CW);
        draw_instances(b, next);
        next += b.members.size();
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_SCISSOR_TEST);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);

    // Clip space (-1..1) to texture space (0..1).
    Mat4 to_texture;
    for (int r = 0; r < 3; ++r) {
        to_texture.at(r, r) = 0.5f;
        to_texture.at(r, 3) = 0.5f;
    }
    return to_texture * light;
}

void GlRenderer::draw_sky(const RenderList& list, const Mat4& view_proj, float floor) {
    // Only where nothing was drawn: the far plane passes the depth test on cleared pixels (or
    // the frame before's) alone. It writes the far depth, which is what the next frame finds
    // there when nothing clears.
    glDepthFunc(depth_test(true));
    glDisable(GL_CULL_FACE);
    const auto* sky = gl::program(sky_program_, "sky", gl::sky_vs, gl::sky_fs);
    if (!sky) return;
    const Vec3 eye = view_eye(list.view);
    const Vec3 to_sun = -list.sun_direction.normalized();
    const float glow = std::min(list.sun_intensity, 1.0f);
    const Vec3 sun_color{list.sun_color.r * glow, list.sun_color.g * glow, list.sun_color.b * glow};
    auto common = [&](unsigned program, const gl::DomeUniforms& u) {
        glUseProgram(program);
        glUniformMatrix4fv(u.view_proj, 1, GL_FALSE, view_proj.m.data());
        glUniform3f(u.eye, eye.x, eye.y, eye.z);
        glUniform3f(u.to_sun, to_sun.x, to_sun.y, to_sun.z);
        glUniform3f(u.sun_color, sun_color.x, sun_color.y, sun_color.z);
    };
    common(sky->id, sky->u);
    glUniform1f(sky->u.floor, floor);
    glUniform3f(sky->u.zenith, list.sky_zenith.r, list.sky_zenith.g, list.sky_zenith.b);
    glUniform3f(sky->u.horizon, list.sky.r, list.sky.g, list.sky.b);
    glBindVertexArray(empty_vao_);
    glDrawArrays(GL_TRIANGLES, 0, gl::sky_segments * gl::sky_rings * 6);
    ++draw_calls_;

    // The halo and the disc, on a square round the sun that holds all of the halo that shows
    // (it is under half a colour step 31 degrees out), over the dome only.
    const bool disc = list.sun_disc > 0;
    const auto* sun = (disc || glow > 0) ? gl::program(sun_program_, "sun", gl::sun_vs, gl::sun_fs) : nullptr;
    if (sun) {
        common(sun->id, sun->u);
        // A disc of about two degrees at size 1, with a soft rim.
        const float radius = 0.035f * std::max(list.sun_disc, 0.0f);
        glUniform2f(sun->u.disc, disc ? std::cos(radius) : 2.0f, disc ? std::cos(radius * 0.8f) : 3.0f);
        glUniform1f(sun->u.reach, std::max(0.6f, std::tan(radius)));
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        ++draw_calls_;
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    glDepthFunc(depth_test(false));
}

}  // namespace engine
