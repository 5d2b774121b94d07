// The renderer's programs: the GLSL sources (engine/gl/shaders/*.glsl, embedded at build time
// into engine/gl/shader_sources.h as <name>_vs and <name>_fs), compiled for the current
// context, and each program's uniform locations, looked up once when it links.
#pragma once
#include <string>

namespace engine::gl {

inline constexpr int sky_segments = 48, sky_rings = 17;  // as sky.vs.glsl draws them

// What every source is compiled with in front on the current context: the GLSL version line
// (330 core, or 300 es on OpenGL ES) and on ES the precision desktop GLSL has by default.
std::string context_prelude();

// A linked program, or 0 with the compiler's or linker's message in `error`. The sources get
// the context's prelude and then `defines` (the variant's #define lines) in front.
unsigned link_program(const char* vs, const char* fs, std::string& error, const char* defines = nullptr);

// The location of a uniform, -1 when the program has none by that name (a set there does
// nothing, so a variant without a feature takes the same calls).
int uniform_location(unsigned program, const char* name);
// Binds a sampler uniform to a texture unit, once: it is the program's own state.
void set_sampler(unsigned program, const char* name, int unit);

// Uniform locations by program, filled by `each` (name and member, in the GLSL's names).
// The light, fog and shadow a lit pass shares (lighting_inc.glsl and the view).
struct LitUniforms {
    int view_proj = -1, eye = -1, to_sun = -1, sun_color = -1, sky_ambient = -1, ground_ambient = -1, fog = -1,
        fog_color = -1, shadow_matrix = -1, shadow_distance = -1, point_pos = -1, point_dir = -1, point_color = -1;
    template <class F>
    void each(F&& f) {
        f("u_view_proj", view_proj), f("u_eye", eye), f("u_to_sun", to_sun), f("u_sun_color", sun_color);
        f("u_sky_ambient", sky_ambient), f("u_ground_ambient", ground_ambient), f("u_fog", fog);
        f("u_fog_color", fog_color), f("u_shadow_matrix", shadow_matrix), f("u_shadow_distance", shadow_distance);
        f("u_point_pos", point_pos), f("u_point_dir", point_dir), f("u_point_color", point_color);
    }
};
using MeshUniforms = LitUniforms;
struct GroundUniforms : LitUniforms {
    int model = -1, cover = -1, color = -1, layer_color = -1, variation = -1;
    template <class F>
    void each(F&& f) {
        LitUniforms::each(f);
        f("u_model", model), f("u_cover", cover), f("u_color", color), f("u_layer_color", layer_color);
        f("u_variation", variation);
    }
};
struct WaterUniforms : LitUniforms {
    int model = -1, time = -1, wave_height = -1, wave_length = -1, ripple = -1, flow = -1, opacity = -1, shallow = -1,
        deep = -1, has_map = -1, round = -1;
    template <class F>
    void each(F&& f) {
        LitUniforms::each(f);
        f("u_model", model), f("u_time", time), f("u_wave_height", wave_height), f("u_wave_length", wave_length);
        f("u_ripple", ripple), f("u_flow", flow), f("u_opacity", opacity), f("u_shallow", shallow);
        f("u_deep", deep), f("u_has_map", has_map), f("u_round", round);
    }
};
struct WeatherUniforms {
    int view_proj = -1, eye = -1, right = -1, up = -1, centre = -1, area = -1, velocity = -1, time = -1, length = -1,
        size = -1, snow = -1, has_sprite = -1, color = -1;
    template <class F>
    void each(F&& f) {
        f("u_view_proj", view_proj), f("u_eye", eye), f("u_right", right), f("u_up", up), f("u_centre", centre);
        f("u_area", area), f("u_velocity", velocity), f("u_time", time), f("u_length", length), f("u_size", size);
        f("u_snow", snow), f("u_has_sprite", has_sprite), f("u_color", color);
    }
};
// The sky's dome and the sun's disc over it.
struct DomeUniforms {
    int view_proj = -1, eye = -1, to_sun = -1, sun_color = -1;
    template <class F>
    void each(F&& f) {
        f("u_view_proj", view_proj), f("u_eye", eye), f("u_to_sun", to_sun), f("u_sun_color", sun_color);
    }
};
struct SkyUniforms : DomeUniforms {
    int floor = -1, zenith = -1, horizon = -1;
    template <class F>
    void each(F&& f) {
        DomeUniforms::each(f);
        f("u_floor", floor), f("u_zenith", zenith), f("u_horizon", horizon);
    }
};
struct SunUniforms : DomeUniforms {
    int reach = -1, disc = -1;
    template <class F>
    void each(F&& f) {
        DomeUniforms::each(f);
        f("u_reach", reach), f("u_disc", disc);
    }
};
struct HillsUniforms {
    int view_proj = -1, centre = -1, land = -1, fog_color = -1, clear = -1;
    template <class F>
    void each(F&& f) {
        f("u_view_proj", view_proj), f("u_centre", centre), f("u_land", land), f("u_fog_color", fog_color);
        f("u_clear", clear);
    }
};
struct ShadowUniforms {
    int light_view_proj = -1;
    template <class F>
    void each(F&& f) { f("u_light_view_proj", light_view_proj); }
};
struct ParticleUniforms {
    int view_proj = -1, right = -1, up = -1;
    template <class F>
    void each(F&& f) { f("u_view_proj", view_proj), f("u_right", right), f("u_up", up); }
};
struct BackdropUniforms {
    int uv = -1, color = -1;
    template <class F>
    void each(F&& f) { f("u_uv", uv), f("u_color", color); }
};
// A program and its uniforms, compiled when a frame first needs it, so start-up pays only for
// what the first frames draw. One that fails is logged once and not tried again; its part is
// left out.
template <class Uniforms>
struct Program {
    unsigned id = 0;
    bool tried = false;
    Uniforms u;
};
// Compiles the slot's program if it was not tried yet, with `name` in a failure's log line;
// null when it does not compile.
unsigned compile_logged(const char* name, const char* vs, const char* fs, const std::string& defines);
template <class Uniforms>
const Program<Uniforms>* program(Program<Uniforms>& slot, const char* name, const char* vs, const char* fs,
                                 const std::string& defines = {}) {
    if (!slot.tried) {
        slot.tried = true;
        slot.id = compile_logged(name, vs, fs, defines);
        if (slot.id) slot.u.each([&](const char* uniform, int& location) { location = uniform_location(slot.id, uniform); });
    }
    return slot.id ? &slot : nullptr;
}

}  // namespace engine::gl
