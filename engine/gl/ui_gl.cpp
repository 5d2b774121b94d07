/*
 * Draws ImGui draw lists with few GL calls, either to the bound framebuffer or into a texture of
 * their own. A plan is made first, on the CPU: vertices are copied, and pieces that share texture,
 * opacity and clip are joined where the drawing order allows it. draw_batches then uploads the
 * plan and issues at most one call per batch. render and bake both follow this path, with a
 * SavedState around their GL changes, and need a successful init before them. Textures made by
 * bake are kept in baked_, which later plans consult to choose the right blending.
 */
#include "engine/gl/ui_gl.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstddef>

#include "engine/gl/gl_shaders.h"
#include "engine/gl/shader_sources.h"

namespace engine {
namespace {

// The id is the GL texture name itself, stored as upload_font_atlas does; it is never followed as
// a pointer.
unsigned gl_name(ImTextureID id) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(id)); }

// The boxes hold left, top, right and bottom. Boxes that only share an edge do not overlap, so
// neighbours do not keep each other from being joined.
bool overlaps(const ImVec4& a, const ImVec4& b) { return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w; }
bool same(const ImVec4& a, const ImVec4& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

// Maps ImGui points [left, right] x [top, bottom] onto the viewport, top up.
void ortho(float left, float right, float top, float bottom, float m[16]) {
    // Column-major, as GL expects. For 0..1280 by 0..720, m[0] is 2/1280 and m[12] is -1, so x = 0
    // lands at -1 and x = 1280 at 1; y = 0 lands at 1. Neither span may be zero; both callers turn
    // away empty sizes first.
    std::fill(m, m + 16, 0.0f);
    m[0] = 2.0f / (right - left);
    m[5] = 2.0f / (top - bottom);
    m[10] = -1.0f;
    m[12] = (right + left) / (left - right);
    m[13] = (top + bottom) / (bottom - top);
    m[15] = 1.0f;
}

}  // namespace

int UiBatchPlan::count(UiShading s) const {
    return static_cast<int>(std::count_if(batches.begin(), batches.end(), [s](const UiBatch& b) { return b.shading == s; }));
}

// Works in two passes: the first sorts pieces into groups and notes only their index ranges, the
// second writes each group's indices in a row as one batch. Vertices keep their order. `extras`
// may be null, and applies only to the one draw list it names.
void plan_ui_batches(const ImDrawData& data, unsigned white, const std::unordered_set<unsigned>& premultiplied,
                     const UiExtras* extras, UiBatchPlan& out) {
    // clear() keeps the capacity, so a plan reused from frame to frame soon stops allocating.
    out.vertices.clear();
    out.indices.clear();
    out.batches.clear();
    struct Part {
        const ImDrawList* list;
        unsigned first, count;  // in list->IdxBuffer
        // Added to the piece's indices, which count from its command's first vertex, to reach its
        // place in out.vertices.
        std::uint32_t vertex_base;
        ImVec4 box;  // what it can touch: its vertices' bounds within its clip rectangle
    };
    struct Group {
        unsigned texture;
        bool opaque;
        ImVec4 clip;
        ImVec4 bounds;  // union of the parts' boxes, a quick first test
        std::vector<Part> parts;
    };
    // In drawing order, which becomes the order of the batches: a later group covers an earlier
    // one.
    std::vector<Group> groups;
    auto add_part = [&](const ImDrawList* list, const ImDrawCmd& cmd, unsigned first, unsigned count,
                        std::uint32_t vertex_base) {
        // Starts inside out, so the first vertex sets all four sides. A piece without indices
        // keeps this box and is dropped by the test below.
        ImVec4 box{1e30f, 1e30f, -1e30f, -1e30f};
        const unsigned texture = gl_name(cmd.TextureId);
        // Opaque needs the white texture and full alpha at every vertex; one faded corner makes
        // the whole piece blend.
        bool opaque = texture == white;
        for (unsigned i = first; i < first + count; ++i) {
            const ImDrawVert& v = list->VtxBuffer[static_cast<int>(cmd.VtxOffset + list->IdxBuffer[static_cast<int>(i)])];
            box = {std::min(box.x, v.pos.x), std::min(box.y, v.pos.y), std::max(box.z, v.pos.x), std::max(box.w, v.pos.y)};
            opaque = opaque && (v.col >> IM_COL32_A_SHIFT & 0xFF) == 0xFF;
        }
        // Only the part inside the clip can cover anything, so vertices scrolled out of view do
        // not stand in the way of a join.
        box = {std::max(box.x, cmd.ClipRect.x), std::max(box.y, cmd.ClipRect.y), std::min(box.z, cmd.ClipRect.z),
               std::min(box.w, cmd.ClipRect.w)};
        if (box.x >= box.z || box.y >= box.w) return;  // clipped away
        // Join the latest group of the same kind that nothing drawn since overlaps: the piece
        // then still lands above everything it covers and below what covers it.
        Group* target = nullptr;
        // Goes from the latest group back. The match is tested before the overlap, because a piece
        // may overlap the group it joins: it is added at the end and so is drawn on top. With text
        // A, then panel B, then text C, C joins A if it touches no piece of B; otherwise it starts
        // a third group.
        for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
            if (g->texture == texture && g->opaque == opaque && same(g->clip, cmd.ClipRect)) {
                target = &*g;
                break;
            }
            if (overlaps(g->bounds, box) &&
                std::any_of(g->parts.begin(), g->parts.end(), [&](const Part& p) { return overlaps(p.box, box); }))
                break;
        }
        if (!target) {
            groups.push_back({texture, opaque, cmd.ClipRect, box, {}});
            // Taken after the push, as a growing vector moves its groups.
            target = &groups.back();
        }
        target->bounds = {std::min(target->bounds.x, box.x), std::min(target->bounds.y, box.y),
                          std::max(target->bounds.z, box.z), std::max(target->bounds.w, box.w)};
        target->parts.push_back({list, first, count, vertex_base + cmd.VtxOffset, box});
    };
    const std::vector<UiShape> no_shapes;
    const std::vector<unsigned> no_pieces;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList* list = data.CmdLists[n];
        const bool extra = extras && extras->list == list;
        const auto base = static_cast<std::uint32_t>(out.vertices.size());
        // Plain vertices get zero shape fields and a ramp of 1; the shapes below overwrite their
        // own vertices.
        for (const ImDrawVert& v : list->VtxBuffer) out.vertices.push_back({v.pos, v.uv, v.col, 0, 0, 0, 0, 0, 0, 1});
        for (const UiShape& shape : extra ? extras->shapes : no_shapes) {
            // A range that does not fit the list is skipped, and its vertices stay plain.
            if (shape.first_vertex < 0 || shape.vertex_count < 0 ||
                shape.first_vertex + shape.vertex_count > list->VtxBuffer.Size)
                continue;
            for (int i = shape.first_vertex; i < shape.first_vertex + shape.vertex_count; ++i) {
                // Shape ranges count from the list's first vertex, so `base` moves them to where
                // this list was copied.
                UiVertex& v = out.vertices[base + static_cast<std::uint32_t>(i)];
                v.top = shape.top;
                v.border_color = shape.border_color;
                v.half_x = shape.half.x;
                v.half_y = shape.half.y;
                v.radius = shape.radius;
                v.border = shape.border;
                v.ramp = shape.ramp;
            }
        }
        // A command is cut where a piece starts, so each piece finds its own place.
        const std::vector<unsigned>& pieces = extra ? extras->pieces : no_pieces;
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            // User callbacks are passed over, not called.
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            const unsigned end = cmd.IdxOffset + cmd.ElemCount;
            // Finds the first piece starting after the command does, which needs `pieces` in
            // ascending order. Indices 0 to 29 with pieces at 0, 12 and 18 are cut into 0-11,
            // 12-17 and 18-29.
            auto cut = std::upper_bound(pieces.begin(), pieces.end(), cmd.IdxOffset);
            for (unsigned first = cmd.IdxOffset; first < end;) {
                const unsigned last = cut != pieces.end() && *cut < end ? *cut++ : end;
                add_part(list, cmd, first, last - first, base);
                first = last;
            }
        }
    }
    for (const Group& g : groups) {
        UiBatch b;
        b.texture = g.texture;
        b.opaque = g.opaque;
        b.clip = g.clip;
        // The order of the tests matters: the white and shape textures are recognised by name
        // first, then baked ones by the set, and whatever is left is an ordinary texture.
        b.shading = g.texture == white                ? UiShading::solid
                    : g.texture == ui_shape_texture  ? UiShading::shape
                    : premultiplied.count(g.texture) ? UiShading::premultiplied
                                                     : UiShading::textured;
        // Counted in indices; draw_batches turns it into bytes.
        b.first_index = static_cast<std::uint32_t>(out.indices.size());
        for (const Part& p : g.parts)
            for (unsigned i = p.first; i < p.first + p.count; ++i)
                out.indices.push_back(p.vertex_base + p.list->IdxBuffer[static_cast<int>(i)]);
        b.index_count = static_cast<std::uint32_t>(out.indices.size()) - b.first_index;
        out.batches.push_back(b);
    }
}

// The state the UI passes change, put back as it was when they end, so the scene renderer
// and screenshots see the context they left.
struct UiGlRenderer::SavedState {
    GLint program = 0, vao = 0, array_buffer = 0, texture = 0, active_texture = 0;
    GLint draw_fbo = 0, read_fbo = 0;
    GLint viewport[4] = {}, scissor[4] = {};
    GLint src_rgb = 0, dst_rgb = 0, src_alpha = 0, dst_alpha = 0, eq_rgb = 0, eq_alpha = 0;
    GLfloat clear[4] = {};
    GLboolean blend = 0, cull = 0, depth = 0, stencil = 0, scissor_test = 0;

    // Needs the GL context current. It also leaves texture unit 0 active, before either pass asks
    // for it.
    SavedState() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &array_buffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active_texture);
        // The 2D binding belongs to the active unit. The passes use unit 0, so that unit's binding
        // is the one to keep; the active unit itself was read just before.
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_fbo);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_fbo);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_SCISSOR_BOX, scissor);
        glGetIntegerv(GL_BLEND_SRC_RGB, &src_rgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &dst_rgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &src_alpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &dst_alpha);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &eq_rgb);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &eq_alpha);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        blend = glIsEnabled(GL_BLEND);
        cull = glIsEnabled(GL_CULL_FACE);
        depth = glIsEnabled(GL_DEPTH_TEST);
        stencil = glIsEnabled(GL_STENCIL_TEST);
        scissor_test = glIsEnabled(GL_SCISSOR_TEST);
    }
    ~SavedState() {
        glUseProgram(static_cast<GLuint>(program));
        glBindVertexArray(static_cast<GLuint>(vao));
        // The index buffer binding is part of the vertex array and comes back with it, so it is
        // not saved separately. The GL_ARRAY_BUFFER binding is not part of it.
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(array_buffer));
        // Unit 0 is still active here, so its texture goes back first and the old active unit
        // after it.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glActiveTexture(static_cast<GLenum>(active_texture));
        // The two targets are restored one by one: bake binds GL_FRAMEBUFFER, which replaces both,
        // and they may have differed before.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_fbo));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_fbo));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
        glBlendEquationSeparate(static_cast<GLenum>(eq_rgb), static_cast<GLenum>(eq_alpha));
        glBlendFuncSeparate(static_cast<GLenum>(src_rgb), static_cast<GLenum>(dst_rgb), static_cast<GLenum>(src_alpha),
                            static_cast<GLenum>(dst_alpha));
        glClearColor(clear[0], clear[1], clear[2], clear[3]);
        auto set = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
        set(GL_BLEND, blend);
        set(GL_CULL_FACE, cull);
        set(GL_DEPTH_TEST, depth);
        set(GL_STENCIL_TEST, stencil);
        set(GL_SCISSOR_TEST, scissor_test);
    }
};

// Needs the context the objects were made in to be current. Baked textures that were not released
// go too, so their names must not be used afterwards.
UiGlRenderer::~UiGlRenderer() {
    for (unsigned p : {solid_program_, shape_program_, textured_program_})
        if (p) glDeleteProgram(p);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    for (unsigned b : {vbo_, ibo_})
        if (b) glDeleteBuffers(1, &b);
    if (font_texture_) glDeleteTextures(1, &font_texture_);
    for (unsigned t : baked_) glDeleteTextures(1, &t);
    if (bake_fbo_) glDeleteFramebuffers(1, &bake_fbo_);
}

// Each link is tried only when the one before it worked, so a failure skips the rest and testing
// the last program covers all three. On false the renderer must not be used for drawing.
bool UiGlRenderer::init() {
    solid_program_ = gl::link_program(gl::quad_vs, gl::quad_fs, error_);
    shape_program_ = solid_program_ ? gl::link_program(gl::shape_vs, gl::shape_fs, error_) : 0;
    // Built from the same two sources as the solid program; the define selects the textured
    // variant.
    textured_program_ = shape_program_ ? gl::link_program(gl::quad_vs, gl::quad_fs, error_, "#define TEXTURED\n") : 0;
    if (!textured_program_) return false;
    solid_projection_ = gl::uniform_location(solid_program_, "u_projection");
    shape_projection_ = gl::uniform_location(shape_program_, "u_projection");
    textured_projection_ = gl::uniform_location(textured_program_, "u_projection");
    gl::set_sampler(textured_program_, "u_texture", 0);
    glUseProgram(0);

    // The caller's vertex array is put back at the end of the setup.
    GLint vao = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Bound while vao_ is bound, so the vertex array remembers it. draw_batches counts on this: it
    // binds vao_ and the vertex buffer, and fills the index buffer without binding it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    auto attribute = [&](GLuint index, GLint size, GLenum type, std::size_t offset) {
        glEnableVertexAttribArray(index);
        // Reads from the buffer bound to GL_ARRAY_BUFFER at this moment, so vbo_ must be bound
        // first. Bytes are normalised, so 255 arrives in the shader as 1.0; floats arrive as they
        // are.
        glVertexAttribPointer(index, size, type, type == GL_UNSIGNED_BYTE ? GL_TRUE : GL_FALSE, stride,
                              reinterpret_cast<void*>(offset));
    };
    attribute(0, 2, GL_FLOAT, offsetof(UiVertex, pos));
    attribute(1, 2, GL_FLOAT, offsetof(UiVertex, uv));
    attribute(2, 4, GL_UNSIGNED_BYTE, offsetof(UiVertex, col));
    attribute(3, 4, GL_UNSIGNED_BYTE, offsetof(UiVertex, top));
    attribute(4, 4, GL_UNSIGNED_BYTE, offsetof(UiVertex, border_color));
    // One attribute of four floats: half_x and the three fields stored after it. They must stay
    // adjacent and in this order in UiVertex.
    attribute(5, 4, GL_FLOAT, offsetof(UiVertex, half_x));
    attribute(6, 1, GL_FLOAT, offsetof(UiVertex, ramp));
    glBindVertexArray(static_cast<GLuint>(vao));
    // Has no attachment of its own; bake attaches its new texture and detaches it again.
    glGenFramebuffers(1, &bake_fbo_);
    return true;
}

// To be called again after each rebuild of the atlas. The texture name stays the same and only its
// contents are replaced. It can run outside a pass, as it puts back the binding and alignment it
// changes.
void UiGlRenderer::upload_font_atlas(ImFontAtlas& atlas) {
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas.GetTexDataAsAlpha8(&pixels, &w, &h);
    GLint bound = 0, alignment = 4;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    if (!font_texture_) glGenTextures(1, &font_texture_);
    glBindTexture(GL_TEXTURE_2D, font_texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // One byte a texel: white with the glyph's coverage as alpha.
    // (Channel by channel: OpenGL ES has no GL_TEXTURE_SWIZZLE_RGBA.)
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    // Rows are w bytes with no padding. With an alignment of 4, GL would take a row of 510 bytes
    // to be 512 and slant the image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    // This id comes back in the draw commands, where gl_name turns it into the texture name again.
    atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(font_texture_)));
}

// Expects what both callers set up: the target framebuffer and viewport, blending on with
// GL_FUNC_ADD, and texture unit 0 active. Blending is on again when it returns.
void UiGlRenderer::draw_batches(const UiBatchPlan& plan, const float projection[16], int framebuffer_height,
                                ImVec2 clip_offset, ImVec2 clip_scale) {
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Gives the buffer new storage each time, so GL need not wait for earlier draws that still
    // read the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(plan.vertices.size() * sizeof(UiVertex)),
                 plan.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(plan.indices.size() * sizeof(std::uint32_t)),
                 plan.indices.data(), GL_STREAM_DRAW);
    // Uniforms belong to a program, so each of the three needs its own copy of the projection.
    glUseProgram(solid_program_);
    glUniformMatrix4fv(solid_projection_, 1, GL_FALSE, projection);
    glUseProgram(shape_program_);
    glUniformMatrix4fv(shape_projection_, 1, GL_FALSE, projection);
    glUseProgram(textured_program_);
    glUniformMatrix4fv(textured_projection_, 1, GL_FALSE, projection);
    // These mirror the GL state so that only changes are sent. They must start as the calls around
    // them leave it: the textured program was used last, and no texture has been bound yet.
    unsigned program = textured_program_, texture = 0;
    bool straight = true, blending = true;
    // Alpha takes the source whole, so coverage builds up: a half over a half gives 0.5 + 0.5 *
    // 0.5 = 0.75. A baked texture needs this alpha to blend properly later.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const UiBatch& b : plan.batches) {
        if (framebuffer_height > 0) {  // 0: no scissor (a bake)
            const float x0 = (b.clip.x - clip_offset.x) * clip_scale.x, y0 = (b.clip.y - clip_offset.y) * clip_scale.y;
            const float x1 = (b.clip.z - clip_offset.x) * clip_scale.x, y1 = (b.clip.w - clip_offset.y) * clip_scale.y;
            // Also keeps a negative width or height from glScissor, which rejects it.
            if (x1 <= x0 || y1 <= y0) continue;
            // GL counts rows from the bottom, ImGui from the top: in a framebuffer 720 high, a
            // clip from y = 100 to 300 starts at row 420 and is 200 high.
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(framebuffer_height) - y1),
                      static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
        }
        const bool textured = b.shading == UiShading::textured || b.shading == UiShading::premultiplied;
        const unsigned wanted = textured ? textured_program_ : b.shading == UiShading::shape ? shape_program_ : solid_program_;
        if (wanted != program) glUseProgram(program = wanted);
        // Solid and shape batches leave the binding alone, so `texture` still holds across them.
        if (textured && b.texture != texture) glBindTexture(GL_TEXTURE_2D, texture = b.texture);
        // A baked texture already holds colour times coverage.
        if (const bool s = b.shading != UiShading::premultiplied; s != straight) {
            straight = s;
            // Multiplying such a colour by alpha again would darken soft edges: white at half
            // coverage is stored as 0.5 and would be added as 0.25.
            glBlendFuncSeparate(s ? GL_SRC_ALPHA : GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        // Blending reads every pixel back; full-alpha solid colour needs none of it.
        if (b.opaque == blending) {
            blending = !b.opaque;
            blending ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        }
        // With an index buffer bound, the last argument is a byte offset into it, not an address.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.index_count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(b.first_index) * sizeof(std::uint32_t)));
    }
    if (!blending) glEnable(GL_BLEND);
}

void UiGlRenderer::render(const ImDrawData& data, unsigned white, const UiExtras& extras) {
    const int fb_w = static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x);
    const int fb_h = static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y);
    // Planned before the test for nothing to draw, so plan_ describes these lists even when no GL
    // call follows.
    plan_ui_batches(data, white, baked_, &extras, plan_);
    if (fb_w <= 0 || fb_h <= 0 || plan_.batches.empty()) return;
    // Made only once there is something to draw, which spares an empty frame the state queries.
    // Its destructor restores the state on return.
    SavedState saved;
    glViewport(0, 0, fb_w, fb_h);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    float projection[16];
    ortho(data.DisplayPos.x, data.DisplayPos.x + data.DisplaySize.x, data.DisplayPos.y,
          data.DisplayPos.y + data.DisplaySize.y, projection);
    // Clip rectangles are in ImGui points; the display position and framebuffer scale turn them
    // into pixels for the scissor.
    draw_batches(plan_, projection, fb_h, data.DisplayPos, data.FramebufferScale);
}

// Draws `list` into a new texture of width x height pixels and returns its name, or 0 when the
// size is out of range or the framebuffer is incomplete. `origin` is in pixels while the list is
// in points. The texture lives until release() or the destructor.
unsigned UiGlRenderer::bake(const ImDrawList& list, ImVec2 origin, int width, int height, float pixels_per_point) {
    GLint max_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    if (width <= 0 || height <= 0 || width > max_size || height > max_size || pixels_per_point <= 0) return 0;
    // Comes before the first bind, so the early return below restores the caller's state as well.
    SavedState saved;
    unsigned texture = 0;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, bake_fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // Detached before deletion, so that bake_fbo_ does not hold on to a texture that is gone.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        glDeleteTextures(1, &texture);
        return 0;
    }
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    // The same pixel grid as on screen, shifted by whole pixels, so every glyph lands as it
    // would there; straight-alpha blending onto clear black leaves colour times coverage.
    float projection[16];
    // Pixels become points by division: origin 200 and width 100 at 2 pixels per point show points
    // 100 to 150. Top is up here too, so the list's top edge ends in the texture's last row, at v
    // = 1.
    ortho(origin.x / pixels_per_point, (origin.x + static_cast<float>(width)) / pixels_per_point,
          origin.y / pixels_per_point, (origin.y + static_cast<float>(height)) / pixels_per_point, projection);
    ImDrawData data;
    // ImDrawData wants non-const lists; the planner only reads them.
    ImDrawList* lists[1] = {const_cast<ImDrawList*>(&list)};
    data.Valid = true;
    data.CmdLists = lists;
    data.CmdListsCount = 1;
    // Takes 0 as the white texture and no extras. baked_ is passed so that a bake may itself
    // contain earlier bakes. The plan is a separate one, which leaves the frame's plan_ as it was.
    plan_ui_batches(data, 0, baked_, nullptr, bake_plan_);
    draw_batches(bake_plan_, projection, 0, ImVec2(0, 0), ImVec2(1, 1));
    // The texture will be sampled by later draws, so it must not stay attached to a framebuffer.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    // Marks the texture as premultiplied for later plans and as owned by this renderer.
    baked_.insert(texture);
    return texture;
}

// Deletes only names found in baked_. A name bake did not make, or one released already, does
// nothing; the font texture cannot be deleted this way.
void UiGlRenderer::release(unsigned texture) {
    if (baked_.erase(texture)) glDeleteTextures(1, &texture);
}

}  // namespace engine
