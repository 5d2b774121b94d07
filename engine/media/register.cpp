/*
 * Hands the ten media component types to the scene registry in one variadic add call.
 */
#include "engine/media/register.h"

#include "engine/media/animator.h"
#include "engine/media/audio.h"
#include "engine/media/material.h"
#include "engine/media/model_instance.h"
#include "engine/media/particles.h"
#include "engine/media/road.h"
#include "engine/media/terrain.h"
#include "engine/media/water.h"
#include "engine/media/weather.h"
#include "engine/scenes/registry.h"

namespace engine {

void register_media_types(Registry& registry) {
    // A new media component needs its entry in this list as well as its include.
    registry.add<AudioListener, AudioSource, Animator, ParticleSystem, MeshRenderer, ModelInstance, Terrain, Road, Water,
                 Weather>();
}

}  // namespace engine
