/*
 * Reads and writes a material's textures and offsets by property name, and publishes the fields of
 * Material and MeshRenderer for reflection. "_MainTex" goes to the plain members, so code that
 * uses those directly sees the same values; other names go to the extra_ map.
 */
#include "engine/media/material.h"

#include "engine/media/asset_codecs.h"
#include "engine/scenes/registry.h"

namespace engine {

void Material::set_texture(std::string_view property, std::shared_ptr<Texture> texture) {
    // Indexing extra_ creates a missing entry, so texture and offset can be set in either order
    // and setting one keeps the other.
    if (property == main_texture_name) main_texture = std::move(texture);
    else extra_[std::string(property)].texture = std::move(texture);
}

std::shared_ptr<Texture> Material::texture(std::string_view property) const {
    if (property == main_texture_name) return main_texture;
    // find() leaves the map unchanged for an unknown name, and its transparent comparator takes
    // the string_view without building a string.
    auto it = extra_.find(property);
    return it == extra_.end() ? nullptr : it->second.texture;
}

void Material::set_texture_offset(std::string_view property, Vec2 offset) {
    if (property == main_texture_name) texture_offset = offset;
    else extra_[std::string(property)].offset = offset;
}

Vec2 Material::get_texture_offset(std::string_view property) const {
    if (property == main_texture_name) return texture_offset;
    auto it = extra_.find(property);
    return it == extra_.end() ? Vec2{} : it->second.offset;
}

void Material::reflect(FieldTable<Material>& t) {
    // "texture" and "texture_offset" cover the main texture; entries in extra_ are not listed
    // here.
    t.field("name", &Material::name)
        .field("color", &Material::color)
        .field("texture", &Material::main_texture)
        .field("texture_offset", &Material::texture_offset)
        .field("texture_scale", &Material::texture_scale)
        .field("metallic", &Material::metallic)
        .field("roughness", &Material::roughness)
        .field("emission", &Material::emission);
}

void MeshRenderer::reflect(TypeBuilder<MeshRenderer> t) {
    t.name("MeshRenderer")
        .field("mesh", &MeshRenderer::mesh)
        .field("materials", &MeshRenderer::materials)
        .field("visible", &MeshRenderer::visible)
        .field("casts_shadows", &MeshRenderer::casts_shadows)
        .field("receives_shadows", &MeshRenderer::receives_shadows)
        .field("see_through_shell", &MeshRenderer::see_through_shell);
}

}  // namespace engine
