// Road: a ribbon of asphalt with gravel shoulders along a list of points, `width` metres of
// road between the edge lines. The points are smoothed into a curve; on a Terrain the road
// levels the ground under itself when it starts and lies on it, raised a little at its
// centre (camber) so it reads as a road and sheds rain. The ribbon's texture spans the whole
// width: its outer eighths are the shoulders, the middle three quarters the carriageway.
// A MeshCollider on the same object with no triangles of its own takes the ribbon's.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/media/texture.h"
#include "engine/scenes/reflect.h"

namespace engine {

class Terrain;

// Triangles of a generated surface, in its object's frame; `version` changes on each build.
struct SurfaceMesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;  // clockwise seen from above, like the primitives
    std::uint64_t version = 0;  // from next_surface_build()
};

class Road : public Component {
public:
    static void reflect(TypeBuilder<Road> t);

    std::vector<Vec3> points;  // in the object's frame; y is used only off any terrain
    float width = 7;           // metres between the outer edges of the edge lines
    float shoulder = 1.2f;     // metres of gravel on each side
    float camber = 0.02f;      // rise of the centre per metre of half width
    float lift = 0.05f;        // metres above the ground, against flicker
    float repeat_length = 12;  // metres of road per repeat of the texture
    bool closed = false;       // the last point joins the first
    bool follow_terrain = true;
    std::shared_ptr<Texture> texture;
    Color color = Color::white();

    void start() override;
    // Rebuilds the ribbon from the fields on the next query (after code changed them).
    void rebuild() { dirty_ = true; }

    const SurfaceMesh& mesh() const;
    std::uint64_t version() const { return mesh().version; }
    // The smoothed centre line in the object's frame, about two metres between points.
    std::vector<Vec3> centre_line() const;
    // The terrain this road lies on: the first active one that holds its first point.
    Terrain* terrain() const;

private:
    void build() const;
    mutable SurfaceMesh mesh_;
    mutable bool dirty_ = true;
    bool levelled_ = false;
};

// Points along a Catmull-Rom curve through `points`, about `spacing` metres apart, ending on
// the last point (or, when closed, back at the first).
std::vector<Vec3> smooth_path(const std::vector<Vec3>& points, float spacing, bool closed);

}  // namespace engine
