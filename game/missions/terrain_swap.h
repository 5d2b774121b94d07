// A level's terrain textures chosen by the scene: its layers replaced at start.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/media/terrain.h"
#include "engine/scenes/reflect.h"

// Replaces a terrain's texture layers at start, one per texture.
class check : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<check> t);

    std::vector<std::shared_ptr<engine::Texture>> tex2;
    engine::Ref<engine::Terrain> Terrainn;

    void start() override;
};
