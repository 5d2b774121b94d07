// Materials (colour, main texture with offset and tiling) and the components that draw with
// them: MeshRenderer (a mesh with material slots); the Terrain comes with them (terrain.h).
// Materials are shared: every renderer that names "materials/flag.json" holds the same one, so
// moving its texture offset moves it everywhere.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/media/terrain.h"
#include "engine/media/texture.h"
#include "engine/scenes/reflect.h"

namespace engine {

struct Material {
    // The texture property most materials draw with.
    static constexpr std::string_view main_texture_name = "_MainTex";

    std::string name;
    Color color = Color::white();
    std::shared_ptr<Texture> main_texture;
    Vec2 texture_offset{0, 0};  // in texture repeats (0..1 spans the texture once)
    Vec2 texture_scale{1, 1};   // texture repeats across the surface
    // How the sun glints off the surface: metallic 0 (paint, plastic) to 1 (chrome), roughness
    // 0 (mirror) to 1 (matte, no highlight).
    float metallic = 0;
    float roughness = 1;
    // Light the surface gives off itself (lamps, lit windows), added after lighting.
    Color emission{0, 0, 0, 1};

    // Named texture properties; "_MainTex" is main_texture and its offset.
    void set_texture(std::string_view property, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> texture(std::string_view property) const;
    void set_texture_offset(std::string_view property, Vec2 offset);
    Vec2 get_texture_offset(std::string_view property) const;

    static void reflect(FieldTable<Material>& t);

private:
    struct Extra {
        std::shared_ptr<Texture> texture;
        Vec2 offset;
    };
    std::map<std::string, Extra, std::less<>> extra_;
};

class MeshRenderer : public Component {
public:
    static void reflect(TypeBuilder<MeshRenderer> t);

    // "box", "cylinder", "sphere", "plane", "quad", a model file ("models/truck.obj"), or a
    // mesh of a glTF model ("models/pickup_1.gltf#Body").
    std::string mesh = "box";
    // One material per sub-mesh of the model; a mesh with fewer parts uses the first slots.
    std::vector<std::shared_ptr<Material>> materials;
    bool visible = true;
    // Off for things that lie flat on what they would shadow (road paint, markings): a shadow
    // nobody sees still costs the shadow map its pixels.
    bool casts_shadows = true;
    // Off for surfaces no shadow falls on that anyone sees (a showroom's far walls): each of
    // their pixels then skips the shadow map's look-up.
    bool receives_shadows = true;
    // For see-through materials: the object is drawn as one shell, only its nearest surface
    // showing (its depth goes down first), so its own parts behind it do not show through.
    bool see_through_shell = false;

    Material* material() const { return materials.empty() ? nullptr : materials.front().get(); }
};

}  // namespace engine
