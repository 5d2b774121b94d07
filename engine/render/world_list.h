// What the world pass draws in a frame: terrains, roads, water and weather, gathered from the
// scene beside the ordinary mesh items. The pointers and references are into components and
// are good for the frame they were gathered in only.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/media/texture.h"
#include "engine/render/mat4.h"

namespace engine {

struct TerrainGrid;
struct SurfaceMesh;

struct TerrainDraw {
    const TerrainGrid* grid = nullptr;
    Mat4 model;  // translation and scale of the terrain object
    std::array<std::shared_ptr<Texture>, 4> layers;  // empty where the terrain has fewer layers
    std::array<Vec2, 4> tile_scale{};   // texture repeats per metre
    std::array<Vec2, 4> tile_offset{};  // in repeats
};

struct SurfaceDraw {
    const SurfaceMesh* mesh = nullptr;
    Mat4 model;
    std::shared_ptr<Texture> texture;
    Color color = Color::white();
};

struct WaterDraw {
    Mat4 model;  // the unit square, scaled to the water's size
    Vec2 size{1, 1};
    Color shallow, deep;
    float opacity = 0.75f;
    float wave_height = 0.08f;
    float wave_length = 6;
    float ripple_size = 5;
    Vec2 flow;
    bool round = false;
    std::shared_ptr<Texture> normal_map;
};

struct WeatherDraw {
    bool snow = false;
    int count = 0;
    Vec3 area;
    Vec3 velocity;  // metres per second, falling and drifting
    float length = 0.7f;
    float size = 0.025f;
    Color color;
    std::shared_ptr<Texture> sprite;
};

struct WorldList {
    std::vector<TerrainDraw> terrains;
    std::vector<SurfaceDraw> roads;
    std::vector<WaterDraw> water;
    std::vector<WeatherDraw> weather;
    float time = 0;          // scaled seconds, for waves and falling drops
    float ground_cover = 0;  // 0..1: how white snow has made the ground

    bool empty() const { return terrains.empty() && roads.empty() && water.empty() && weather.empty(); }
    void clear() {
        terrains.clear();
        roads.clear();
        water.clear();
        weather.clear();
        ground_cover = 0;

    }
};

}  // namespace engine
