/*
 * Builds one terrain layer per texture, in the order of the list, and replaces the terrain's
 * layers with them at start; without a terrain nothing happens.
 */
#include "game/missions/terrain_swap.h"

#include "engine/media/asset_codecs.h"
#include "engine/scenes/registry.h"

using namespace engine;

void check::reflect(TypeBuilder<check> t) {
    t.name("check")
        .field("tex2", &check::tex2)
        .field("Terrainn", &check::Terrainn);
}

void check::start() {
    if (!Terrainn) return;
    std::vector<TerrainLayer> layers;
    for (const auto& t : tex2) {
        TerrainLayer l;
        l.diffuse = t;
        layers.push_back(std::move(l));
    }
    Terrainn->set_layers(std::move(layers));
}
