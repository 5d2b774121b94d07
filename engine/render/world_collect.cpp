/*
 * Turns one component at a time into a draw record. A chain of casts finds its kind, settings that
 * could break later arithmetic are clamped, and the record is appended to the matching vector of
 * the frame's WorldList. Calls accumulate, since nothing here clears that list.
 */
#include "engine/render/world_collect.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/media/road.h"
#include "engine/media/terrain.h"
#include "engine/media/water.h"
#include "engine/media/weather.h"

namespace engine {
namespace {

void add_terrain(const Terrain& t, Object& o, WorldList& w) {
    TerrainDraw d;
    d.grid = &t.grid();
    // Rotation is left out on purpose: the ground pass reads this matrix as translation plus scale
    // along the axes.
    d.model = Mat4::trs(o.position(), Quat{}, o.lossy_scale());
    for (std::size_t i = 0; i < d.layers.size() && i < t.layers.size(); ++i) {
        const TerrainLayer& l = t.layers[i];
        const Vec2 tile{std::max(l.tile_size.x, 1e-3f), std::max(l.tile_size.y, 1e-3f)};
        d.layers[i] = l.diffuse;
        d.tile_scale[i] = {1 / tile.x, 1 / tile.y};
        // From metres to repeats: a tile 4 wide with offset 1 gives scale 0.25 and offset 0.25.
        d.tile_offset[i] = {l.tile_offset.x / tile.x, l.tile_offset.y / tile.y};
    }
    w.terrains.push_back(std::move(d));
}

void add_weather(const Weather& k, WorldList& w) {
    WeatherDraw d;
    d.snow = k.kind == Weather::snow;
    d.count = std::clamp(k.count, 0, Weather::max_count);
    d.area = {std::max(k.area.x, 1.0f), std::max(k.area.y, 1.0f), std::max(k.area.z, 1.0f)};
    d.velocity = k.wind + Vec3{0, -std::max(k.fall_speed, 0.01f), 0};
    d.length = k.drop_length;
    d.size = k.drop_size;
    d.color = k.color;
    d.sprite = k.sprite;
    // With no particles there is nothing to draw, yet the ground cover below still counts.
    if (d.count > 0) w.weather.push_back(std::move(d));
    // The strongest cover wins, whatever the order: 0.3 and 0.7 give 0.7, not 1.
    w.ground_cover = std::max(w.ground_cover, clamp01(k.ground_cover));
}

}  // namespace

bool collect_world(Component& comp, Object& o, RenderList& out) {
    WorldList& w = out.world;
    if (auto* t = dynamic_cast<Terrain*>(&comp)) {
        add_terrain(*t, o, w);
    } else if (auto* r = dynamic_cast<Road*>(&comp)) {
        // Still true: the component was recognised, it just has no triangles yet.
        if (r->mesh().indices.empty()) return true;
        w.roads.push_back({&r->mesh(), Mat4::trs(o.position(), o.rotation(), o.lossy_scale()), r->texture, r->color});
    } else if (auto* water = dynamic_cast<Water*>(&comp)) {
        WaterDraw d;
        d.size = {std::max(water->size.x, 0.01f), std::max(water->size.y, 0.01f)};
        const Vec3 s = o.lossy_scale();
        d.model = Mat4::trs(o.position(), o.rotation(), {d.size.x * s.x, s.y, d.size.y * s.z});
        // Must follow the model, which applies the scale itself: size 10 at scale 2 gives 20, but
        // 40 if swapped.
        d.size = {d.size.x * s.x, d.size.y * s.z};
        d.shallow = water->shallow;
        d.deep = water->deep;
        d.opacity = clamp01(water->opacity);
        d.wave_height = water->wave_height;
        d.wave_length = std::max(water->wave_length, 0.1f);
        d.ripple_size = std::max(water->ripple_size, 0.1f);
        d.flow = water->flow;
        d.normal_map = water->normal_map;
        d.round = water->round;
        w.water.push_back(std::move(d));
    } else if (auto* k = dynamic_cast<Weather*>(&comp)) {
        add_weather(*k, w);
    } else {
        return false;
    }
    return true;
}

}  // namespace engine
