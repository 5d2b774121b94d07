// The level's effect player: particle effects with their sounds, played at a point.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/media/audio.h"
#include "engine/media/particles.h"
#include "engine/scenes/reflect.h"

class EffectsManager : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<EffectsManager> t);

    // This engine's effect player: the one that started last.
    static EffectsManager* Instance(engine::Engine& e) { return instance_(e).get(); }

    std::vector<engine::Ref<engine::ParticleSystem>> effects;
    std::vector<std::shared_ptr<engine::AudioClip>> effectClips;  // one per effect, may be empty
    engine::Ref<engine::AudioSource> effectSource;

    void awake() override;
    void start() override;
    void PlayEffect(int index, engine::Vec3 pos);

private:
    static engine::Ref<EffectsManager>& instance_(engine::Engine& e) { return e.local<EffectsManager, engine::Ref<EffectsManager>>(); }
};
