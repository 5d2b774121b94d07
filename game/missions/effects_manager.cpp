/*
 * Plays a particle effect together with the sound at the same index, if there is one. On waking it
 * takes the audio source of its own object; on start it makes itself the engine's current player
 * and stops the effects, which then wait for PlayEffect.
 */
#include "game/missions/effects_manager.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/media/asset_codecs.h"
#include "engine/scenes/registry.h"

using namespace engine;

void EffectsManager::reflect(TypeBuilder<EffectsManager> t) {
    t.name("EffectsManager")
        .field("effects", &EffectsManager::effects)
        .field("effectClips", &EffectsManager::effectClips)
        .field("effectSource", &EffectsManager::effectSource);
}

void EffectsManager::awake() { effectSource = get_component<AudioSource>(); }

void EffectsManager::start() {
    instance_(engine()) = Ref<EffectsManager>(this);
    if (effectClips.empty()) effectClips.resize(effects.size());
    for (auto& e : effects)
        if (e) e->stop();
}

void EffectsManager::PlayEffect(int index, Vec3 pos) {
    if (index < 0 || index >= int(effects.size()) || !effects[size_t(index)]) {
        log_error("EffectsManager: no effect " + std::to_string(index));
        return;
    }
    ParticleSystem& fx = *effects[size_t(index)];
    // The effect's own object is moved, so a repeated index takes the effect away from where it
    // last played.
    fx.object().set_position(pos);
    if (fx.is_playing()) fx.stop();
    fx.play();
    if (size_t(index) < effectClips.size() && effectClips[size_t(index)] && effectSource) {
        // One source serves all the effects, so a new sound replaces the clip of the one before.
        effectSource->clip = effectClips[size_t(index)];
        effectSource->play();
    }
}
