/*
 * Keeps a tree of objects in which just the local transform is stored. World values are worked out
 * through the parent chain on each call, so moving a parent moves its whole subtree with no update
 * step, at a cost that grows with depth. The world setters do the reverse and store what the local
 * value must be under the current parent. Changes of activity, parent and components are reported
 * to the Engine, which also holds the objects that have no parent.
 */
#include "engine/core/object.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

Object::Object(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

Object::~Object() { end_life(); }

void Object::set_active(bool on) {
    if (active_self_ == on) return;
    // Stored before the call, so the engine finds the new flag when it looks at this object.
    active_self_ = on;
    engine_->object_activity_changed(*this);
}

void Object::set_parent(Object* new_parent, bool keep_world) {
    if (new_parent == parent_ || new_parent == this) return;
    // A loop in the parent chain would make position() and path() recurse without end, so such a
    // request leaves everything as it was.
    for (Object* p = new_parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // World values depend on parent_, so they must be read before the links change.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossy_scale();
    // An object sits in exactly one list, its parent's children or the engine's roots; leaving the
    // old one and joining the new one keep that true.
    if (parent_)
        std::erase(parent_->children_, this);
    else
        engine_->drop_root(this);
    parent_ = new_parent;
    if (parent_)
        parent_->children_.push_back(this);
    else
        engine_->adopt_root(this);
    if (keep_world) {
        set_position(wp);
        set_rotation(wr);
        Vec3 ps = parent_scale();
        // A world scale of 6 under a parent scale of 2 gives a local 3. Where the parent's scale
        // is 0 no local value fits, so the world value is kept.
        auto safe_div = [](float a, float b) { return b != 0 ? a / b : a; };
        local_scale_ = {safe_div(ws.x, ps.x), safe_div(ws.y, ps.y), safe_div(ws.z, ps.z)};
    }
    // The new parent may be active where the old one was not, or the reverse.
    if (!staged_) engine_->object_activity_changed(*this);
}

Object* Object::child(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Object::sibling_index() const {
    // Roots report 0 whatever their place among the other roots.
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// Takes one name per pass: "Panel/Button" finds Panel here, then Button under it. Among children
// of equal name the first one not being destroyed wins, and a missing step ends the walk with
// null.
Object* Object::find_child(std::string_view path) const {
    const Object* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Object* next = nullptr;
        for (Object* c : cur->children_)
            if (!c->destroying_ && c->name_ == head) {
                next = c;
                break;
            }
        cur = next;
    }
    // The walk never moved when the path was empty; that gives null, not this object.
    return const_cast<Object*>(cur == this ? nullptr : cur);
}

std::string Object::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

Object* Object::root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

Vec3 Object::position() const {
    if (!parent_) return local_position_;
    return parent_->transform_point(local_position_);
}

Quat Object::rotation() const {
    if (!parent_) return local_rotation_;
    // Normalizing at each level keeps rounding errors from building up in deep trees.
    return (parent_->rotation() * local_rotation_).normalized();
}

// A product per axis that ignores rotation, so the skew of a rotated child under an unevenly
// scaled parent is not represented.
Vec3 Object::lossy_scale() const { return engine::scale(parent_scale(), local_scale_); }

void Object::set_position(Vec3 world) {
    local_position_ = parent_ ? parent_->inverse_transform_point(world) : world;
}

void Object::set_rotation(Quat world) {
    // World rotation is parent * local, so the parent's inverse goes on the left.
    local_rotation_ = parent_ ? (parent_->rotation().inverse() * world).normalized() : world.normalized();
}

Vec3 Object::transform_point(Vec3 local) const {
    // Scale, then rotate, then move; inverse_transform_point() undoes these in reverse order.
    Vec3 p = rotation() * engine::scale(lossy_scale(), local);
    return position() + p;
}

Vec3 Object::inverse_transform_point(Vec3 world) const {
    Vec3 d = rotation().inverse() * (world - position());
    Vec3 s = lossy_scale();
    // A zero scale flattens that axis, so the local coordinate is lost and 0 stands for it.
    auto safe_div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safe_div(d.x, s.x), safe_div(d.y, s.y), safe_div(d.z, s.z)};
}

void Object::look_at(Vec3 target, Vec3 up) {
    Vec3 dir = target - position();
    // A target at the object's own position gives no direction, so the rotation stays.
    if (dir.length_squared() < 1e-12f) return;
    set_rotation(Quat::look_rotation(dir, up));
}

void Object::rotate_around(Vec3 point, Vec3 axis, float degrees) {
    Quat q = Quat::angle_axis(degrees, axis);
    set_position(point + q * (position() - point));
    // q goes on the left because the axis is in world space. A quarter turn about Y through the
    // origin takes (0, 0, 1) to (1, 0, 0) and turns the object equally.
    set_rotation(q * rotation());
}

Component* Object::attach(std::unique_ptr<Component> c, uint32_t hooks, std::string type_name) {
    Component* raw = c.get();
    // The owner, hooks and type name are set before component_attached(), so the engine receives a
    // complete component. For a staged object that call is left out here.
    raw->object_ = this;
    raw->hooks_ = hooks;
    raw->type_name_ = std::move(type_name);
    components_.push_back(std::move(c));
    if (!staged_) engine_->component_attached(*raw);
    return raw;
}

}  // namespace engine
