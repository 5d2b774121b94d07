// Mesh data on the CPU: the primitive shapes (box, cylinder, sphere, plane) and a reader
// for simple Wavefront OBJ models. The renderer uploads these once and draws them many times.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/media/mesh_data.h"

namespace engine {

// Unit-sized shapes centred on the origin (a box of side 1, a cylinder of diameter 1 and
// height 2 along y, a sphere of diameter 1, a plane of 10 x 10 in x/z facing +y), matching
// the usual primitive sizes so scene data can scale them in metres.
MeshData make_box();
// With a hole (a fraction of the radius), the caps are bands round an open middle: a rim for
// under or round something that covers the middle, which then costs no hidden pixels.
MeshData make_cylinder(int segments = 24, float hole = 0);
MeshData make_sphere(int rings = 12, int segments = 24);
MeshData make_plane(int divisions = 10);
// A quad of 1 x 1 in x/y facing +z (particles, sprites).
MeshData make_quad();

// "box", "cube", "cylinder", "sphere", "plane", "quad", the coarse "sphere.far" and
// "cylinder.far", and "cylinder.rim" (a cylinder whose caps are open inside 90% of the radius);
// nullopt for any other name.
std::optional<MeshData> make_primitive(std::string_view name);

// Reads OBJ text: v, vt, vn and f lines (polygons are fanned into triangles, negative
// indices count from the end); each usemtl starts the next material slot's part. Faces that point at missing vertices are an error: the
// model is refused with a message instead of reading out of range.
struct ObjResult {
    std::optional<MeshData> mesh;
    std::string error;
};
ObjResult parse_obj(std::string_view text);
ObjResult load_obj(const std::string& path);

}  // namespace engine
