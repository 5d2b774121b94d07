// Object: a scene object with a name, a tag, an active flag, a place in the hierarchy,
// a transform and components. Objects are made and destroyed through the Engine.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class Engine;

class Object : public Lifetime {
public:
    ~Object();

    Engine& engine() const { return *engine_; }
    Ref<Object> ref() { return Ref<Object>(this); }

    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string t) { tag_ = std::move(t); }
    bool compare_tag(std::string_view t) const { return tag_ == t; }
    // Layer number, free for the physics and render layers to interpret.
    int layer = 0;

    // Activation. Changing it enables or disables the components of the whole subtree.
    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool on);
    // Destroy has been requested; the object goes at the end of the frame.
    bool destroying() const { return destroying_; }
    // Survives scene loads.
    bool kept_across_loads() const { return kept_; }

    // Hierarchy.
    Object* parent() const { return parent_; }
    void set_parent(Object* new_parent, bool keep_world = true);
    int child_count() const { return static_cast<int>(children_.size()); }
    // The child at `index`, or null when out of range.
    Object* child(int index) const;
    int sibling_index() const;
    // Child by name, or a path of names ("Panel/Button"); inactive children too.
    Object* find_child(std::string_view path) const;
    // "Root/Panel/Button": the names from the root down.
    std::string path() const;
    Object* root();

    // Transform: local values relative to the parent, world values derived from them.
    Vec3 local_position() const { return local_position_; }
    Quat local_rotation() const { return local_rotation_; }
    Vec3 local_scale() const { return local_scale_; }
    void set_local_position(Vec3 p) { local_position_ = p; }
    void set_local_rotation(Quat q) { local_rotation_ = q.normalized(); }
    void set_local_scale(Vec3 s) { local_scale_ = s; }
    Vec3 local_euler_angles() const { return local_rotation_.euler_angles(); }
    void set_local_euler_angles(Vec3 deg) { local_rotation_ = Quat::euler(deg); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossy_scale() const;
    void set_position(Vec3 world);
    void set_rotation(Quat world);
    Vec3 euler_angles() const { return rotation().euler_angles(); }
    void set_euler_angles(Vec3 deg) { set_rotation(Quat::euler(deg)); }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    void translate(Vec3 delta_world) { set_position(position() + delta_world); }
    // Rotates by Euler degrees about the local axes.
    void rotate(Vec3 deg) { local_rotation_ = (local_rotation_ * Quat::euler(deg)).normalized(); }
    void look_at(Vec3 target, Vec3 up = Vec3::up());
    // Rotates the object about `axis` through `point` (world space) by `degrees`.
    void rotate_around(Vec3 point, Vec3 axis, float degrees);
    Vec3 transform_point(Vec3 local) const;
    Vec3 inverse_transform_point(Vec3 world) const;
    Vec3 transform_direction(Vec3 local) const { return rotation() * local; }
    Vec3 inverse_transform_direction(Vec3 world) const { return rotation().inverse() * world; }

    // Components.
    template <class T, class... Args>
    T* add_component(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c), hooks_of<T>(), {});
        return raw;
    }
    // For the scene loader: a component made by a factory, with its hook mask and type name.
    Component* attach(std::unique_ptr<Component> c, uint32_t hooks, std::string type_name);

    template <class T>
    T* get_component() const {
        for (auto& c : components_)
            if (!c->destroying_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroying_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this object included; inactive objects only when asked.
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy_) return nullptr;
        if (T* t = get_component<T>()) return t;
        for (Object* ch : children_)
            if (T* t = ch->get_component_in_children<T>(include_inactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components_in_children(bool include_inactive = false) const {
        std::vector<T*> out;
        collect_in_children<T>(out, include_inactive);
        return out;
    }
    template <class T>
    T* get_component_in_parent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (T* t = o->get_component<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    const std::vector<Object*>& children() const { return children_; }

private:
    friend class Engine;
    Object(Engine& engine, std::string name);

    template <class T>
    void collect_in_children(std::vector<T*>& out, bool include_inactive) const {
        if (!include_inactive && !active_in_hierarchy_) return;
        for (auto* t : get_components<T>()) out.push_back(t);
        for (Object* ch : children_) ch->collect_in_children<T>(out, include_inactive);
    }
    Vec3 parent_scale() const { return parent_ ? parent_->lossy_scale() : Vec3::one(); }

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;
    bool destroying_ = false;
    bool kept_ = false;
    bool staged_ = false;  // being built by a scene load; hooks wait until it is done
    int scene_ = 0;        // load generation the object belongs to
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 local_position_;
    Quat local_rotation_;
    Vec3 local_scale_ = Vec3::one();
};

template <class T>
T* Component::get_component() const {
    return object_->get_component<T>();
}

}  // namespace engine
