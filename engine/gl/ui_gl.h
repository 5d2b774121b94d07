// Draws ImGui's draw data with as few, and as cheap, draw calls as the picture allows. On a
// software rasteriser a texture read costs about three times a blended fill, so commands on
// the white texture go through a program that reads no texture, and rounded shapes (panels,
// buttons, borders, shadows) are one quad each whose edge the shape program works out per
// pixel: a polygon with anti-aliased fringes is a fan of slivers that shades each block of
// pixels several times over. Text and images are textured as usual. Commands are regrouped by texture and clip
// rectangle wherever no other command in between overlaps them, so a screen of buttons and
// labels is two draws, not one per widget. It can also render a draw list into a texture of
// its own (a baked outlined text), drawn afterwards with premultiplied blending.
#pragma once
#include <imgui.h>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

// How a batch is shaded.
enum class UiShading : std::uint8_t {
    solid,          // the vertex colour only
    shape,          // a rounded shape's coverage, fill, gradient and border (see UiShape)
    textured,       // vertex colour times the texture
    premultiplied,  // a baked texture whose colour is already multiplied by its alpha
};

// The texture id of rounded-shape quads: no GL texture, the shape program draws them.
inline constexpr unsigned ui_shape_texture = 0xFFFFFFFFu;

// What a rounded shape's vertices carry beyond ImGui's: the quads' uv is the point in the
// shape's own frame (pixels from its centre, y up), their colour the bottom fill colour.
struct UiShape {
    int first_vertex = 0, vertex_count = 0;  // in the list's VtxBuffer
    ImVec2 half;  // half the width and height, pixels
    float radius = 0;
    float border = 0;  // width inside the outline
    float ramp = 1;    // width of the edge's fade (1: anti-aliasing; more: a soft shadow)
    ImU32 top = 0;     // the fill's colour at the top edge
    ImU32 border_color = 0;
};

// What the GL pass needs beyond one ImGui draw list: the rounded shapes' own values, and where
// each drawn piece (a widget's quad, a band of a shape, a text) starts, so that pieces are
// regrouped one by one rather than as the commands ImGui merged them into.
struct UiExtras {
    const ImDrawList* list = nullptr;
    std::vector<UiShape> shapes;
    std::vector<unsigned> pieces;  // offsets into list->IdxBuffer, ascending
    void clear() {
        list = nullptr;
        shapes.clear();
        pieces.clear();
    }
};

// A vertex as the GL pass draws it: ImGui's, and a rounded shape's own values.
struct UiVertex {
    ImVec2 pos, uv;
    ImU32 col, top, border_color;
    float half_x, half_y, radius, border, ramp;
};

struct UiBatch {
    unsigned texture = 0;
    ImVec4 clip;  // ImGui points: min x, min y, max x, max y
    UiShading shading = UiShading::textured;
    bool opaque = false;  // solid colour of full alpha everywhere: drawn without blending
    std::uint32_t first_index = 0, index_count = 0;  // in UiBatchPlan::indices
};

struct UiBatchPlan {
    std::vector<UiVertex> vertices;  // every draw list's vertices, one after another
    std::vector<std::uint32_t> indices;  // into `vertices`, in batch order
    std::vector<UiBatch> batches;
    int count(UiShading s) const;
};

// Regroups `data`'s commands into batches of one texture and clip rectangle, keeping the order
// of every two commands whose areas overlap. `white` is the texture that draws solid colour;
// textures in `premultiplied` are baked ones; `extras` (if any) describes the quads on
// ui_shape_texture and the pieces of its list. User callbacks are not supported: a command
// with one is skipped.
void plan_ui_batches(const ImDrawData& data, unsigned white, const std::unordered_set<unsigned>& premultiplied,
                     const UiExtras* extras, UiBatchPlan& out);

// Renders draw lists into a texture (outlined text baked once). The desktop renderer does it
// with GL; tests count the calls.
class UiTextureBaker {
public:
    virtual ~UiTextureBaker() = default;
    // Renders `list` (ImGui points) inside the pixel rectangle at `origin` (whole pixels, y
    // down) of `width` x `height` into a new texture, premultiplied; 0 when it cannot.
    virtual unsigned bake(const ImDrawList& list, ImVec2 origin, int width, int height, float pixels_per_point) = 0;
    virtual void release(unsigned texture) = 0;
};

class UiGlRenderer : public UiTextureBaker {
public:
    UiGlRenderer() = default;
    ~UiGlRenderer() override;
    UiGlRenderer(const UiGlRenderer&) = delete;
    UiGlRenderer& operator=(const UiGlRenderer&) = delete;

    // Compiles the programs; false (with `error()`) when the context cannot run them.
    bool init();
    const std::string& error() const { return error_; }

    // (Re)uploads the font atlas as a one-channel texture and gives it to the atlas as its id.
    void upload_font_atlas(ImFontAtlas& atlas);
    bool has_font_texture() const { return font_texture_ != 0; }

    // Draws the frame's draw data into the current framebuffer (`white` draws solid colour,
    // `extras` describes the rounded shapes), leaving the GL state as it found it.
    void render(const ImDrawData& data, unsigned white, const UiExtras& extras);

    unsigned bake(const ImDrawList& list, ImVec2 origin, int width, int height, float pixels_per_point) override;
    void release(unsigned texture) override;

    // The last render's batches (draw calls) by shading.
    int draws_last_frame(UiShading s) const { return plan_.count(s); }

private:
    struct SavedState;
    void draw_batches(const UiBatchPlan& plan, const float projection[16], int framebuffer_height, ImVec2 clip_offset,
                      ImVec2 clip_scale);

    std::string error_;
    unsigned solid_program_ = 0, shape_program_ = 0, textured_program_ = 0;
    int solid_projection_ = -1, shape_projection_ = -1, textured_projection_ = -1;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    unsigned font_texture_ = 0;
    unsigned bake_fbo_ = 0;
    std::unordered_set<unsigned> baked_;
    UiBatchPlan plan_;
    UiBatchPlan bake_plan_;
};

}  // namespace engine
