/*
 * Flattens the scene's active objects into a plain list of draw items, lights and particles, as
 * seen by one camera. The camera is chosen first, because its eye position decides both how coarse
 * a mesh may be and which lights are kept. The walk over the objects then asks the mesh library
 * for a detail key and for the mesh under that key, and adds one item per submesh. Light ranking
 * and the weather's tint come last, since they work on what the walk gathered. The mesh library's
 * caches last across frames; the list is refilled on each call.
 */
#include "engine/render/scene_render.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/media/assets.h"
#include "engine/media/environment.h"
#include "engine/media/material.h"
#include "engine/media/model.h"
#include "engine/media/particles.h"
#include "engine/render/camera.h"
#include "engine/render/world_collect.h"

namespace engine {
namespace {

// An inactive object ends the descent, so its whole subtree is passed over.
void walk_active(Object* o, const std::function<void(Object*)>& fn) {
    if (!o->active_in_hierarchy()) return;
    fn(o);
    for (Object* ch : o->children()) walk_active(ch, fn);
}

}  // namespace

// The initialisers rely on the members' declaration order: root_ is ready before own_assets_ reads
// it, and own_assets_ before assets_ points into it. A cache that is passed in is not owned and
// must outlive the library.
MeshLibrary::MeshLibrary(std::string assets_root, Assets* assets)
    : root_(std::move(assets_root)), own_assets_(assets ? nullptr : std::make_unique<Assets>(root_)),
      assets_(assets ? assets : own_assets_.get()) {}

// Defined here because the header only forward-declares Assets, and destroying the unique_ptr
// needs the complete type.
MeshLibrary::~MeshLibrary() = default;

// Tries the name as a primitive, then as a model part, then as an OBJ path. The returned pointer
// stays good as long as the library, which erases no entry; null means the mesh could not be had.
const MeshData* MeshLibrary::get(const std::string& name) {
    if (auto it = meshes_.find(name); it != meshes_.end()) return it->second.get();
    std::shared_ptr<const MeshData> mesh;
    if (auto prim = make_primitive(name)) {
        mesh = std::make_shared<MeshData>(std::move(*prim));
    } else if (auto hash = name.find('#'); hash != std::string::npos) {
        // "car.glb#wheel" splits at the first '#' into file "car.glb" and part "wheel".
        const std::string file = name.substr(0, hash), part = name.substr(hash + 1);
        if (auto model = assets_->model(file)) {  // the cache logs a file that fails
            // This shared_ptr points at the part's data but shares ownership of the whole model,
            // so the mesh stays alive even if the asset cache lets the model go.
            if (const ModelMesh* m = model->find_mesh(part)) mesh = std::shared_ptr<const MeshData>(model, &m->data);
            else log_error("Render: " + file + " has no mesh '" + part + "'");
        }
    } else if (name.find("..") == std::string::npos && !name.empty() && name.front() != '/') {
        auto r = load_obj(root_ + "/" + name);
        if (r.mesh) mesh = std::make_shared<MeshData>(std::move(*r.mesh));
        else log_error("Render: " + r.error);
    } else {
        log_error("Render: refused model path '" + name + "'");
    }
    // Taken before the move below empties `mesh`.
    const MeshData* raw = mesh.get();
    meshes_[name] = std::move(mesh);  // a failure is remembered as null, logged once
    return raw;
}

// Returns a reference to `mesh` itself, to a static string or to a key held in far_, so the caller
// must keep its argument alive while using the result.
const std::string& MeshLibrary::level_of_detail(const std::string& mesh, float distance, Vec3 scale) {
    // Round primitives far from the camera (relative to their size) swap to coarser versions:
    // their vertices are most of what a software renderer pays for, and at a distance the
    // facets are smaller than a pixel or two.
    static const std::string sphere = "sphere", sphere_far = "sphere.far";
    static const std::string cylinder = "cylinder", cylinder_far = "cylinder.far";
    // The largest absolute scale makes mirrored objects count by their size, and the floor keeps
    // the threshold above zero for an object scaled to nothing. A sphere scaled to 2 swaps at 25 *
    // 2 = 50 m.
    const float size = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z), 1e-3f});
    if (mesh == sphere || mesh == cylinder)
        return distance < far_detail_distance * size ? mesh : mesh == sphere ? sphere_far : cylinder_far;
    const auto hash = mesh.find('#');
    if (hash == std::string::npos) return mesh;
    auto it = far_.find(mesh);
    // Worked out once per mesh. A mesh without a far version is stored too, with an empty key, so
    // the model is not searched again each frame.
    if (it == far_.end()) {
        FarVersion far;
        const MeshData* near = get(mesh);
        auto model = near ? assets_->model(mesh.substr(0, hash)) : nullptr;
        if (model && model->find_mesh(mesh.substr(hash + 1) + ".far") && !near->vertices.empty()) {
            far.key = mesh + ".far";
            // The bounds start from the first vertex, which is why an empty mesh is ruled out
            // above.
            std::array<float, 3> lo = near->vertices[0].position, hi = lo;
            for (const MeshVertex& v : near->vertices)
                for (std::size_t k = 0; k < 3; ++k) {
                    lo[k] = std::min(lo[k], v.position[k]);
                    hi[k] = std::max(hi[k], v.position[k]);
                }
            far.size = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
        }
        it = far_.emplace(mesh, std::move(far)).first;
    }
    const FarVersion& far = it->second;
    // A mesh 2 m long drawn at scale 1.5 keeps its full version up to 16 * 2 * 1.5 = 48 m.
    return far.key.empty() || distance < far_model_distance * far.size * size ? mesh : far.key;
}

// The enabled camera with the greatest depth wins; on a tie the first one found stays, as the
// comparison is strict. Null when there is none.
Camera* active_camera(const Engine& engine) {
    Camera* best = nullptr;
    for (Object* r : engine.root_objects())
        for (Camera* c : r->get_components_in_children<Camera>())
            if (c->enabled() && (!best || c->depth > best->depth)) best = c;
    return best;
}

bool build_render_list(const Engine& engine, float aspect, MeshLibrary& meshes, RenderList& out) {
    {
        // Back to the defaults each frame, keeping the lists' storage.
        auto items = std::move(out.items);
        auto lights = std::move(out.point_lights);
        auto particles = std::move(out.particles);
        // The three vectors were moved out first, so this assignment cannot free their buffers.
        // The world's lists are not kept and start afresh.
        out = RenderList{};
        items.clear();
        lights.clear();
        particles.clear();
        out.items = std::move(items);
        out.point_lights = std::move(lights);
        out.particles = std::move(particles);
    }
    out.world.time = static_cast<float>(engine.time().time);
    Camera* cam = active_camera(engine);
    // Without a camera this is the same place as the default view below, so detail and light
    // choices agree with the picture.
    const Vec3 eye = cam ? cam->object().position() : Vec3{0, 5, -10};
    if (cam) {
        Object& co = cam->object();
        out.view = Mat4::view(co.position(), co.rotation());
        // An aspect of zero or less, or NaN, becomes 1, which keeps the projection finite.
        out.projection = Mat4::perspective(cam->field_of_view, aspect > 0 ? aspect : 1, cam->near_clip, cam->far_clip);
        out.sky = cam->background;
        out.fog_distance = cam->fog_distance;
        out.shadow_distance = std::max(cam->shadow_distance, 1.0f);
        out.enclosed = cam->enclosed;
    } else {
        out.view = Mat4::view({0, 5, -10}, Quat::euler(20, 0, 0));
        out.projection = Mat4::perspective(60, aspect > 0 ? aspect : 1, 0.3f, 1000);
    }
    // The first directional light and the first sky met in the walk win; later ones are ignored.
    bool have_sun = false, have_sky = false;
    // Stands in for an empty material list or an empty slot. It lives outside the walk because
    // items are filled through a pointer to it.
    Material fallback;
    fallback.color = {0.8f, 0.8f, 0.8f, 1};
    for (Object* root : engine.root_objects()) {
        walk_active(root, [&](Object* o) {
            for (auto& comp : o->components()) {
                if (!comp->enabled()) continue;
                if (auto* mr = dynamic_cast<MeshRenderer*>(comp.get())) {
                    if (!mr->visible) continue;
                    const Vec3 scale = o->lossy_scale();
                    const std::string& key = meshes.level_of_detail(mr->mesh, (o->position() - eye).length(), scale);
                    const MeshData* mesh = meshes.get(key);
                    if (!mesh) continue;
                    Mat4 model = Mat4::trs(o->position(), o->rotation(), scale);
                    // A mesh without submeshes still gives one item, whose index count of 0 draws
                    // all of it.
                    std::size_t parts = std::max<std::size_t>(1, mesh->submeshes.size());
                    for (std::size_t i = 0; i < parts; ++i) {
                        const Material* m = &fallback;
                        if (!mr->materials.empty()) {
                            // Parts beyond the last material reuse it: with 2 materials and 4
                            // parts the slots are 0, 1, 1, 1.
                            const auto& slot = mr->materials[std::min(i, mr->materials.size() - 1)];
                            if (slot) m = slot.get();
                        }
                        DrawItem d;
                        d.mesh = key;
                        d.model = model;
                        d.color = m->color;
                        d.texture = m->main_texture;
                        d.uv_offset = m->texture_offset;
                        d.uv_scale = m->texture_scale;
                        d.metallic = m->metallic;
                        d.roughness = m->roughness;
                        d.emission = m->emission;
                        d.casts_shadow = mr->casts_shadows;
                        d.receives_shadow = mr->receives_shadows;
                        d.shell = mr->see_through_shell;
                        if (!mesh->submeshes.empty()) {
                            d.first_index = mesh->submeshes[i].first_index;
                            d.index_count = mesh->submeshes[i].index_count;
                        }
                        out.items.push_back(std::move(d));
                    }
                } else if (collect_world(*comp, *o, out)) {
                } else if (auto* l = dynamic_cast<Light*>(comp.get())) {
                    if (l->type == Light::Type::directional && !have_sun) {
                        have_sun = true;
                        out.sun_direction = o->forward();
                        out.sun_color = l->color;
                        out.sun_intensity = l->intensity;
                        out.ambient = l->ambient;
                        out.ground_ambient = l->ground_ambient;
                        out.shadows = l->shadows;
                    } else if (l->type == Light::Type::point || l->type == Light::Type::spot) {
                        PointLight p{o->position(), l->color, l->intensity, l->range, o->forward(), -1};
                        // The full angle is clamped and halved: 60 degrees gives cos 30, about
                        // 0.866. The clamp keeps the cosine above 0, so a spot is never taken for
                        // a point light, which is marked by -1.
                        if (l->type == Light::Type::spot)
                            p.spot_cos = std::cos(std::clamp(l->spot_angle, 1.0f, 179.0f) * 0.5f * k_deg2rad);
                        out.point_lights.push_back(p);
                    }
                } else if (auto* sky = dynamic_cast<Sky*>(comp.get()); sky && !have_sky) {
                    // The sky replaces the camera's background and fog distance wherever it sits
                    // in the scene, since the camera's values were set before the walk.
                    have_sky = true;
                    out.sky_dome = true;
                    out.sky = sky->horizon;
                    out.sky_zenith = sky->zenith;
                    out.sun_disc = sky->sun_size;
                    out.fog_distance = sky->fog_distance;
                    out.exposure = sky->exposure;
                }
            }
            // Particles keep flying after their system stops, so draw any that are alive.
            for (ParticleSystem* ps : o->get_components<ParticleSystem>())
                for (const Particle& p : ps->particles()) out.particles.push_back({p.position, p.size, p.color});
        });
    }
    // The nearest lights win the shader's few slots.
    if (out.point_lights.size() > static_cast<std::size_t>(max_point_lights))
        std::partial_sort(out.point_lights.begin(), out.point_lights.begin() + max_point_lights,
                          out.point_lights.end(), [&](const PointLight& a, const PointLight& b) {
                              // Squared distances give the same order without a square root. Only
                              // the first max_point_lights entries end up sorted; the rest stay in
                              // the list in no particular order.
                              return (a.position - eye).length_squared() < (b.position - eye).length_squared();
                          });
    if (const auto* env = engine.system<SceneEnvironment>()) {
        // Applied after the walk, so it acts on the final sun, ambient and sky values whatever
        // order the components came in.
        const WeatherTint tint = env->combined_tint();
        out.sun_intensity *= tint.light;
        auto dim = [](Color c, float k) { return Color{c.r * k, c.g * k, c.b * k, c.a}; };
        // Haze is mixed in first and the result dimmed, so the haze darkens too.
        out.ambient = dim(apply_haze(out.ambient, tint), tint.ambient);
        out.ground_ambient = dim(apply_haze(out.ground_ambient, tint), tint.ambient);
        out.sky = apply_haze(out.sky, tint);
        out.sky_zenith = apply_haze(out.sky_zenith, tint);
        // Being a product, this leaves a disabled fog distance of 0 at 0.
        out.fog_distance *= tint.fog_scale;
    }
    return cam != nullptr;
}

}  // namespace engine
