#include "engine/media/register.h"

#include "engine/media/animator.h"
#include "engine/media/asset_codecs.h"
#include "engine/media/audio.h"
#include "engine/media/model_instance.h"
#include "engine/media/particles.h"
#include "engine/media/road.h"
#include "engine/media/terrain.h"
#include "engine/media/water.h"
#include "engine/media/weather.h"

namespace engine {

Engine& engine_of(const LoadContext& ctx, Object* template_root) {
    if (template_root) return template_root->engine();
    for (Object* o : ctx.roots)
        if (o) return o->engine();
    throw SceneError("asset field outside any object");
}

Engine* engine_of(const WriteContext& w) {
    if (w.engine()) return w.engine();
    if (w.template_root) return &w.template_root->engine();
    for (const Object* o : w.roots)
        if (o) return &o->engine();
    return nullptr;
}

void register_media_types(Registry& r) {
    r.add<AudioListener>("AudioListener");
    r.add<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("play_on_awake", &AudioSource::play_on_awake)
        .field("mute", &AudioSource::mute)
        .method("play", &AudioSource::play)
        .method("stop", &AudioSource::stop);
    r.add<Animator>("Animator")
        .field("speed", &Animator::speed)
        .field("speed_parameter", &Animator::speed_parameter)
        .field("bob_axis", &Animator::bob_axis)
        .field("bob_height", &Animator::bob_height)
        .field("bob_cycles_per_second", &Animator::bob_cycles_per_second)
        .field("spin_degrees_per_second", &Animator::spin_degrees_per_second)
        .field("clip", &Animator::clip)
        .method("set_speed", &Animator::set_speed);
    r.add<ParticleSystem>("ParticleSystem")
        .field("duration", &ParticleSystem::duration)
        .field("looping", &ParticleSystem::looping)
        .field("play_on_awake", &ParticleSystem::play_on_awake)
        .field("start_lifetime", &ParticleSystem::start_lifetime)
        .field("start_speed", &ParticleSystem::start_speed)
        .field("start_size", &ParticleSystem::start_size)
        .field("start_color", &ParticleSystem::start_color)
        .field("end_color", &ParticleSystem::end_color)
        .field("rate_over_time", &ParticleSystem::rate_over_time)
        .field("burst_count", &ParticleSystem::burst_count)
        .field("max_particles", &ParticleSystem::max_particles)
        .field("gravity_modifier", &ParticleSystem::gravity_modifier)
        .field("cone_angle", &ParticleSystem::cone_angle)
        .field("box_size", &ParticleSystem::box_size)
        .field("seed", &ParticleSystem::seed)
        .field("palette", &ParticleSystem::palette)
        .field("end_size", &ParticleSystem::end_size)
        .field("drag", &ParticleSystem::drag)
        .method("play", &ParticleSystem::play);
    r.add<MeshRenderer>("MeshRenderer")
        .field("mesh", &MeshRenderer::mesh)
        .field("materials", &MeshRenderer::materials)
        .field("visible", &MeshRenderer::visible)
        .field("casts_shadows", &MeshRenderer::casts_shadows)
        .field("receives_shadows", &MeshRenderer::receives_shadows)
        .field("see_through_shell", &MeshRenderer::see_through_shell);
    r.add<ModelInstance>("ModelInstance").field("path", &ModelInstance::path);
    r.add<Terrain>("Terrain")
        .field("size", &Terrain::size)
        .field("resolution", &Terrain::resolution)
        .field("height_scale", &Terrain::height_scale)
        .field("height_map", &Terrain::height_map)
        .field("hill_size", &Terrain::hill_size)
        .field("seed", &Terrain::seed)
        .field("splat_map", &Terrain::splat_map)
        .field("sand_height", &Terrain::sand_height)
        .field("rock_slope", &Terrain::rock_slope)
        .field("flatten", &Terrain::flatten)
        .field("layers", &Terrain::layers)
        .method("rebuild", &Terrain::rebuild);
    r.add<Road>("Road")
        .field("points", &Road::points)
        .field("width", &Road::width)
        .field("shoulder", &Road::shoulder)
        .field("camber", &Road::camber)
        .field("lift", &Road::lift)
        .field("repeat_length", &Road::repeat_length)
        .field("closed", &Road::closed)
        .field("follow_terrain", &Road::follow_terrain)
        .field("texture", &Road::texture)
        .field("color", &Road::color);
    r.add<Water>("Water")
        .field("size", &Water::size)
        .field("shallow", &Water::shallow)
        .field("deep", &Water::deep)
        .field("opacity", &Water::opacity)
        .field("wave_height", &Water::wave_height)
        .field("wave_length", &Water::wave_length)
        .field("ripple_size", &Water::ripple_size)
        .field("flow", &Water::flow)
        .field("normal_map", &Water::normal_map)
        .field("fill_depth", &Water::fill_depth)
        .field("round", &Water::round);
    r.add<Weather>("Weather")
        .field("kind", &Weather::kind)
        .field("count", &Weather::count)
        .field("area", &Weather::area)
        .field("fall_speed", &Weather::fall_speed)
        .field("wind", &Weather::wind)
        .field("drop_length", &Weather::drop_length)
        .field("drop_size", &Weather::drop_size)
        .field("color", &Weather::color)
        .field("sprite", &Weather::sprite)
        .field("light", &Weather::light)
        .field("ambient", &Weather::ambient)
        .field("haze", &Weather::haze)
        .field("fog_scale", &Weather::fog_scale)
        .field("ground_cover", &Weather::ground_cover);
}

}  // namespace engine
