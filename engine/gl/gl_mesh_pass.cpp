#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <deque>
#include <utility>

#include "engine/gl/gl_renderer.h"
#include "engine/gl/world_pass.h"

namespace engine {
namespace {

using Plane = std::array<float, 4>;

// The six clip planes of a view-projection (inside where dot(n, p) + d >= 0), normalised so
// a sphere's radius compares directly.
std::array<Plane, 6> frustum_planes(const Mat4& vp) {
    std::array<Plane, 6> planes{};
    for (int i = 0; i < 6; ++i) {
        const int row = i / 2;
        const float sign = i % 2 ? -1.0f : 1.0f;
        Plane p;
        for (int c = 0; c < 4; ++c) p[static_cast<std::size_t>(c)] = vp.at(3, c) + sign * vp.at(row, c);
        const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        for (float& v : p) v /= len > 0 ? len : 1;
        planes[static_cast<std::size_t>(i)] = p;
    }
    return planes;
}

bool sphere_visible(const std::array<Plane, 6>& planes, Vec3 c, float r) {
    for (const Plane& p : planes)
        if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r) return false;
    return true;
}

// The half size of a box `half` about a point, turned and scaled by `m`, along the world's axes.
Vec3 world_half(const Mat4& m, Vec3 half) {
    auto row = [&](int r) { return std::abs(m.at(r, 0)) * half.x + std::abs(m.at(r, 1)) * half.y + std::abs(m.at(r, 2)) * half.z; };
    return {row(0), row(1), row(2)};
}

float max_axis_scale(const Mat4& m) {
    auto col = [&](int c) { return Vec3{m.at(0, c), m.at(1, c), m.at(2, c)}.length_squared(); };
    return std::sqrt(std::max({col(0), col(1), col(2)}));
}

// Surfaces rougher than this show no highlight and skip its cost.
constexpr float glossy_below = 0.95f;
// Frames between shadow map updates.
constexpr int shadow_interval = 2;

bool mirrored_transform(const Mat4& m) {
    const float det = m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
                      m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
                      m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
    return det < 0;
}

}  // namespace

void GlRenderer::set_frame_uniforms(unsigned program, const gl::LitUniforms& u, const RenderList& list,
                                    const Mat4& view_proj, Vec3 eye, const Mat4* shadow_matrix, unsigned lights) {
    glUseProgram(program);
    glUniformMatrix4fv(u.view_proj, 1, GL_FALSE, view_proj.m.data());
    if (shadow_matrix) glUniformMatrix4fv(u.shadow_matrix, 1, GL_FALSE, shadow_matrix->m.data());
    glUniform1f(u.shadow_distance, list.shadow_distance);
    const Vec3 to_sun = -list.sun_direction.normalized();
    const float sun = list.sun_intensity * list.exposure, fill = list.exposure;
    glUniform3f(u.to_sun, to_sun.x, to_sun.y, to_sun.z);
    glUniform3f(u.sun_color, list.sun_color.r * sun, list.sun_color.g * sun, list.sun_color.b * sun);
    glUniform3f(u.sky_ambient, list.ambient.r * fill, list.ambient.g * fill, list.ambient.b * fill);
    glUniform3f(u.ground_ambient, list.ground_ambient.r * fill, list.ground_ambient.g * fill,
                list.ground_ambient.b * fill);
    glUniform3f(u.eye, eye.x, eye.y, eye.z);
    glUniform3f(u.fog_color, list.sky.r, list.sky.g, list.sky.b);
    glUniform1f(u.fog, list.fog_distance);
    set_point_lights(u, list, lights);
}

void GlRenderer::set_point_lights(const gl::LitUniforms& u, const RenderList& list, unsigned lights) {
    // A program drawing N lights was compiled with POINT_LIGHTS N: the first N of `lights`.
    const int frame = frame_point_lights(list);
    float pos[4 * max_point_lights] = {}, dir[4 * max_point_lights] = {}, col[4 * max_point_lights] = {};
    int points = 0;
    for (int k = 0; k < frame; ++k) {
        if (!(lights >> k & 1u)) continue;
        const int i = points++;
        const auto& p = list.point_lights[static_cast<std::size_t>(k)];
        // The spot's edge, smoothstep(cone, inner, cosine off its axis), as the clamp of
        // dot(to the light, direction) * scale + offset (lighting_inc.glsl).
        const float cone = p.spot_cos, inner = cone + (1 - cone) * 0.35f;
        const bool spot = cone > -1;
        const float scale = spot ? -1 / (inner - cone) : 0, offset = spot ? -cone / (inner - cone) : 1;
        const Vec3 d = p.direction.normalized();
        float* at = pos + i * 4;
        at[0] = p.position.x; at[1] = p.position.y; at[2] = p.position.z; at[3] = 1 / std::max(p.range, 1e-3f);
        at = dir + i * 4;
        at[0] = d.x; at[1] = d.y; at[2] = d.z; at[3] = scale;
        at = col + i * 4;
        at[0] = p.color.r * p.intensity; at[1] = p.color.g * p.intensity; at[2] = p.color.b * p.intensity; at[3] = offset;
    }
    if (points == 0) return;
    glUniform4fv(u.point_pos, points, pos);
    glUniform4fv(u.point_dir, points, dir);
    glUniform4fv(u.point_color, points, col);
}

int GlRenderer::split_lit_box(const DrawItem& item, const std::vector<LightReach>& reaches, std::deque<DrawItem>& pieces,
                              int& lit) {
    // Along the box's longest side, the part each light's box spans, in the unit box's -0.5..0.5.
    int axis = 0;
    float length = 0;
    for (int c = 0; c < 3; ++c) {
        const float l = Vec3{item.model.at(0, c), item.model.at(1, c), item.model.at(2, c)}.length();
        if (l > length) {
            length = l;
            axis = c;
        }
    }
    constexpr float shortest = 8;  // metres: shorter boxes are not worth the pieces
    if (length < shortest) return 0;
    const Vec3 along{item.model.at(0, axis), item.model.at(1, axis), item.model.at(2, axis)};
    const Vec3 centre{item.model.at(0, 3), item.model.at(1, 3), item.model.at(2, 3)};
    std::vector<std::array<float, 2>> spans;
    for (const LightReach& r : reaches) {
        float from = 0.5f, to = -0.5f;
        for (int k = 0; k < 8; ++k) {
            const Vec3 corner{k & 1 ? r.hi().x : r.lo().x, k & 2 ? r.hi().y : r.lo().y, k & 4 ? r.hi().z : r.lo().z};
            const float t = dot(corner - centre, along) / (length * length);
            from = std::min(from, t);
            to = std::max(to, t);
        }
        if (from < 0.5f && to > -0.5f) spans.push_back({std::max(from, -0.5f), std::min(to, 0.5f)});
    }
    // Cut at every span's ends: each piece between two cuts is reached by the same lights all
    // along, and draws with only those (none, or fewer than all).
    std::vector<float> cuts{-0.5f, 0.5f};
    for (const auto& s : spans) cuts.insert(cuts.end(), s.begin(), s.end());
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    if (cuts.size() <= 2) return 0;  // one light's span or several alike, all along
    auto reached = [&](float lo, float hi) {
        return std::any_of(spans.begin(), spans.end(), [&](const auto& s) { return s[0] < hi && lo < s[1]; });
    };
    // A lit piece overlaps its neighbours by a couple of centimetres, so no crack opens between
    // them; the overlap is drawn twice with lights that reach it or fall to zero there, and
    // both look the same. Lit pieces come first.
    const float overlap = 0.02f / length;
    const std::size_t first = pieces.size();
    lit = 0;
    for (const bool lit_pass : {true, false})
        for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
            if (reached(cuts[i], cuts[i + 1]) != lit_pass) continue;
            const float lo = lit_pass ? std::max(cuts[i] - overlap, -0.5f) : cuts[i];
            const float hi = lit_pass ? std::min(cuts[i + 1] + overlap, 0.5f) : cuts[i + 1];
            DrawItem& piece = pieces.emplace_back(item);
            for (int r = 0; r < 3; ++r) {
                piece.model.at(r, 3) += piece.model.at(r, axis) * (lo + hi) * 0.5f;
                piece.model.at(r, axis) *= hi - lo;
            }
            lit += lit_pass ? 1 : 0;
        }
    return static_cast<int>(pieces.size() - first);
}

void GlRenderer::append_instance(std::vector<float>& data, const DrawItem& d) {
    data.insert(data.end(), d.model.m.begin(), d.model.m.end());
    data.insert(data.end(), {d.color.r, d.color.g, d.color.b, d.color.a, d.uv_offset.x, d.uv_offset.y, d.uv_scale.x,
                             d.uv_scale.y, d.metallic, d.roughness, 0, 0, d.emission.r, d.emission.g, d.emission.b, 0});
}

void GlRenderer::draw_instances(const Batch& b, std::size_t first_instance) {
    const GpuMesh& mesh = meshes_.at(b.first->mesh);
    glBindVertexArray(mesh.vao);
    const std::size_t stride = instance_vec4s * 4 * sizeof(float);
    for (GLuint a = 0; a < instance_vec4s; ++a)
        glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                              reinterpret_cast<void*>(first_instance * stride + a * 4 * sizeof(float)));
    auto total = static_cast<std::uint32_t>(mesh.index_count);
    std::uint32_t first = std::min(b.first->first_index, total);
    std::uint32_t count = b.first->index_count == 0 ? total - first : std::min(b.first->index_count, total - first);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<std::uintptr_t>(first) * sizeof(std::uint32_t)),
                            static_cast<GLsizei>(b.members.size()));
    ++draw_calls_;
}

std::vector<GlRenderer::Batch> GlRenderer::make_batches(const std::vector<Entry>& entries, bool merge,
                                                          bool by_texture) {
    // Batches in drawing order; a batch is drawn where its nearest member falls.
    auto same_kind = [&](const Batch& b, const Entry& e) {
        const DrawItem& a = *b.first;
        const DrawItem& d = *e.item;
        return b.mirrored == e.mirrored && b.variant == e.variant && a.mesh == d.mesh &&
               (!by_texture || a.texture == d.texture) && a.first_index == d.first_index &&
               a.index_count == d.index_count;
    };
    std::vector<Batch> out;
    for (const Entry& e : entries) {
        Batch* into = nullptr;
        if (merge)
            for (Batch& b : out)
                if (same_kind(b, e)) {
                    into = &b;  // kinds are distinct, so the first match is the only one
                    break;
                }
        if (!into) into = &out.emplace_back(Batch{e.item, e.mirrored, e.variant, {}});
        into->members.push_back(e.item);
    }
    return out;
}

unsigned GlRenderer::depth_test(bool or_equal) const {
    if (depth_flipped_) return or_equal ? GL_GEQUAL : GL_GREATER;
    return or_equal ? GL_LEQUAL : GL_LESS;
}

void GlRenderer::draw(const RenderList& list, int width, int height) {
    release_expired_textures();
    draw_calls_ = 0;
    culled_ = 0;
    const Mat4 view_proj = list.projection * list.view;
    const Vec3 eye = view_eye(list.view);

    // Solid items near to far, so hidden fragments fail the depth test before shading; then
    // cut-out ones; then see-through shells (a ghost truck: the nearest surface only); then
    // the other see-through items far to near so blending layers correctly. Items
    // outside the view are left out, and solid ones still cast shadows into it. Solid and
    // cut-out items go in groups by shader variant (the highlight costs a software rasteriser
    // dearly, so only glossy surfaces pay for it).
    const auto planes = frustum_planes(view_proj);
    // The very first frame draws with the plainest shaders: a software rasteriser compiles each
    // variant when it first draws with it, and a start-up frame without shadows or highlights
    // for a sixtieth of a second shows sooner. The next frame compiles the rest.
    const bool first_frame = frames_drawn_++ == 0;
    const bool shadows = !(left_out & frame_shadows) && list.shadows && list.sun_intensity > 0 && !first_frame;
    const auto point_count = static_cast<unsigned>(frame_point_lights(list));
    const unsigned frame_bits = point_count * point_lights_unit | (shadows ? shadows_bit : 0u);
    std::vector<Entry> opaque, blended, shells, casters;
    const float shadow_reach = list.shadow_distance * 1.2f;
    // Each item draws with only the lights that reach it, and what none reaches without them
    // (at night, most of the frame): the bits of those that do, or kind_unlit.
    std::vector<LightReach> reaches;
    for (unsigned i = 0; i < point_count; ++i) reaches.emplace_back(list.point_lights[i]);
    auto lights_on = [&](const Entry& e) {
        unsigned on = 0;
        for (std::size_t i = 0; i < reaches.size(); ++i)
            if (reaches[i].reaches(e.centre, e.radius) && reaches[i].overlaps(e.centre - e.half, e.centre + e.half))
                on |= 1u << i;
        return on ? on << kind_lights_shift : static_cast<unsigned>(kind_unlit);
    };
    auto entry = [&](const DrawItem& item, const GpuMesh& mesh) {
        const Vec3 centre = item.model.transform_point(mesh.centre);
        return Entry{&item, (centre - eye).length_squared(), mirrored_transform(item.model), centre,
                     mesh.radius * max_axis_scale(item.model), world_half(item.model, mesh.half)};
    };
    // A solid entry in view, with its shader's choice.
    auto add_solid = [&](Entry e, bool is_cutout, bool opaque_item, bool lit) {
        const DrawItem& item = *e.item;
        // Whatever lies wholly past the shadowed distance skips the look-up.
        const float distance = std::sqrt(e.depth);
        const bool beyond = !item.receives_shadow || distance - e.radius > shadow_reach;
        e.variant = (is_cutout ? kind_cutout : 0u) | (item.roughness < glossy_below && !first_frame ? kind_glossy : 0u) |
                    (beyond ? kind_unshadowed : 0u) | (item.texture ? kind_textured : 0u) | (lit ? lights_on(e) : kind_unlit);
        e.order = distance + e.radius;
        (opaque_item ? opaque : shells).push_back(e);
    };
    std::deque<DrawItem> pieces;  // of long boxes, for this frame (see split_lit_box)
    for (const auto& item : list.items) {
        auto mesh = meshes_.find(item.mesh);
        if (mesh == meshes_.end()) continue;
        Entry e = entry(item, mesh->second);
        const bool opaque_item = item.color.a >= 0.999f;
        const bool is_cutout = opaque_item && gpu_texture(item.texture).cutout;
        if (shadows && opaque_item && !is_cutout && item.casts_shadow) casters.push_back(e);
        if (!sphere_visible(planes, e.centre, e.radius)) {
            ++culled_;
            continue;
        }
        if (!opaque_item && !item.shell) {
            e.variant = lights_on(e);
            blended.push_back(e);
            continue;
        }
        if (opaque_item && !is_cutout && !item.texture && !(lights_on(e) & kind_unlit) && item.mesh == "box") {
            int lit = 0;
            if (const int made = split_lit_box(item, reaches, pieces, lit)) {
                for (int i = 0; i < made; ++i)  // the lit pieces first
                    add_solid(entry(pieces[pieces.size() - static_cast<std::size_t>(made - i)], mesh->second), false, true, i < lit);
                continue;
            }
        }
        add_solid(e, is_cutout, opaque_item, true);
    }
    // Solid things go nearest first, so a software rasteriser rejects what they hide before
    // shading it. Ordering by the far side puts what stands on a floor or in front of a wall
    // before the floor and the wall, and the inner of two nested things first.
    std::sort(opaque.begin(), opaque.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    std::sort(shells.begin(), shells.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    std::sort(blended.begin(), blended.end(), [](const Entry& a, const Entry& b) { return a.depth > b.depth; });

    // The shadow map is drawn every other frame, before the frame's scene: then the window's
    // frame is one pass of a software rasteriser over its tiles, where a switch of framebuffer
    // in the middle would make it store every tile and load it back. Frames between use the
    // last map; at 60 frames a second a shadow a frame late does not show.
    if (shadows && (!shadow_ready_ || ++shadow_age_ >= shadow_interval)) {
        shadow_matrix_ = draw_shadow_map(list, casters);
        shadow_ready_ = true;
        shadow_age_ = 0;
    }
    if (!shadows) shadow_ready_ = false;
    const Mat4 shadow_matrix = shadow_matrix_;

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    // A software rasteriser writes every byte of a clear, some 15% of a frame's work, where a
    // GPU clears for nothing. So when something is drawn on every pixel (a sky dome all round,
    // or a closed room), it clears nothing: the colour is all drawn over, and the depth range
    // alternates between its nearer half, and its farther half compared the other way round,
    // so that whatever the frame before left lies behind everything drawn now. (Only the
    // frame before: so a frame that was not covered, or a new size, clears once more.)
    const bool covered = software_ && ((list.sky_dome && !(left_out & frame_sky)) ||
                                       (list.enclosed && !(left_out & frame_meshes)));
    const bool keep_depth = covered && covered_last_ && width == last_width_ && height == last_height_;
    depth_flipped_ = keep_depth && !depth_flipped_;
    covered_last_ = covered;
    last_width_ = width;
    last_height_ = height;
    const Color clear = list.sky;
    glClearColor(clear.r, clear.g, clear.b, 1);
    glDepthMask(GL_TRUE);
    if (const GLbitfield bits = (covered ? 0u : GL_COLOR_BUFFER_BIT) | (keep_depth ? 0u : GL_DEPTH_BUFFER_BIT)) glClear(bits);
    if (covered) glDepthRangef(depth_flipped_ ? 1.0f : 0.0f, 0.5f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(depth_test(false));
    // Back faces are never seen on closed meshes; skipping them halves a software rasteriser's
    // work. The world is left-handed, so front faces wind clockwise on screen; a mirrored
    // object (negative scale) turns its winding round.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    bool mirrored = false;
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadow_texture_ : 0);
    glActiveTexture(GL_TEXTURE0);

    // Items sharing a mesh part, a texture, a winding and a shader go in one instanced draw: a
    // software rasteriser pays for every draw call, not only for its triangles.
    const std::vector<Batch> solid = make_batches(opaque, true, true);
    // A shell shows only its nearest surface, whatever order its parts are drawn in, so they go
    // in batches as solid items do, with the same shaders.
    const std::vector<Batch> shell = make_batches(shells, true, true);
    const std::vector<Batch> see_through = make_batches(blended, false, true);

    // Every instance of the frame in one buffer.
    std::vector<float> data;
    data.reserve(list.items.size() * instance_vec4s * 4);
    for (const auto* batches : {&solid, &shell, &see_through})
        for (const Batch& b : *batches)
            for (const DrawItem* d : b.members) append_instance(data, *d);
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);

    std::size_t next_instance = 0;
    // Programs whose frame uniforms are set, with the lights they were last given.
    std::vector<std::pair<const MeshProgram*, unsigned>> set_up;
    auto run = [&](const std::vector<Batch>& batches, bool see_through_pass) {
        unsigned current = ~0u, current_lights = 0;
        const MeshProgram* program = nullptr;
        for (const Batch& b : batches) {
            unsigned bits = frame_bits;
            if (see_through_pass) {
                bits |= cutout_bit | specular_bit | textured_bit;
            } else {
                bits |= (b.variant & kind_cutout ? cutout_bit : 0u) | (b.variant & kind_glossy ? specular_bit : 0u) |
                        (b.variant & kind_textured ? textured_bit : 0u);
                if (b.variant & kind_unshadowed) bits &= ~static_cast<unsigned>(shadows_bit);
            }
            const unsigned lights = b.variant >> kind_lights_shift;
            bits = (bits & ~static_cast<unsigned>(point_lights_mask)) |
                   static_cast<unsigned>(std::popcount(lights)) * point_lights_unit;
            if (bits != current || lights != current_lights) {
                current = bits;
                current_lights = lights;
                program = mesh_program(bits);
                auto given = std::find_if(set_up.begin(), set_up.end(), [&](const auto& s) { return s.first == program; });
                if (program && given == set_up.end()) {
                    set_frame_uniforms(program->id, program->u, list, view_proj, eye, &shadow_matrix, lights);
                    set_up.emplace_back(program, lights);
                } else if (program) {
                    glUseProgram(program->id);
                    if (given->second != lights) {
                        set_point_lights(program->u, list, lights);
                        given->second = lights;
                    }
                }
            }
            if (!program) {  // no shader to draw it with (logged once)
                next_instance += b.members.size();
                continue;
            }
            if (b.mirrored != mirrored) {
                mirrored = b.mirrored;
                glFrontFace(mirrored ? GL_CCW : GL_CW);
            }
            glBindTexture(GL_TEXTURE_2D, texture_name(b.first->texture));
            draw_instances(b, next_instance);
            next_instance += b.members.size();
        }
    };
    if (!(left_out & frame_meshes)) run(solid, false);
    else next_instance += opaque.size();
    glFrontFace(GL_CW);  // the world pass draws unmirrored
    mirrored = false;
    float ground_fills_below = WorldPass::straight_down;  // the sky's floor
    if (!(left_out & frame_ground)) {
        std::vector<WorldPass::Caster> ground_casters;
        ground_casters.reserve(casters.size());
        for (const Entry& c : casters) ground_casters.push_back({c.centre, c.radius});
        ground_fills_below =
            world_->draw_ground(list, view_proj, eye, shadows ? &shadow_matrix : nullptr, ground_casters, reaches);
    }
    if (list.sky_dome && !(left_out & frame_sky)) draw_sky(list, view_proj, ground_fills_below);
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    if (!(left_out & frame_water)) world_->draw_water(list, view_proj, eye);
    if (!shell.empty() && !(left_out & frame_see_through)) {
        // Their depth alone first; then their colour blends where it is the nearest.
        const std::size_t first = next_instance;
        glDepthMask(GL_TRUE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        run(shell, false);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        next_instance = first;
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDepthFunc(depth_test(true));
        run(shell, false);
        glDepthFunc(depth_test(false));
    } else {
        next_instance += shells.size();
    }
    if (!see_through.empty() && !(left_out & frame_see_through)) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        run(see_through, true);
    }

    if (!(left_out & frame_particles)) draw_particles(list, view_proj);
    if (!(left_out & frame_weather)) world_->draw_weather(list, view_proj, eye);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthRangef(0.0f, 1.0f);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);
    glUseProgram(0);
}

}  // namespace engine
