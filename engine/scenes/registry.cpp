/*
 * Converts between scene JSON and live field values, references and event bindings. Reading has
 * two phases: codecs store plain values at once, while anything that names another object goes
 * through LoadContext::defer and is resolved by run_deferred, when its target can be looked up. A
 * deferred item carries the template root and the list fill that were current when it was queued,
 * so its path resolves in the right scope and it is dropped if its list has been filled again.
 * Writing is a single phase, in which WriteContext::path_of builds the path text that the resolve
 * functions parse. Bad input is reported by throwing SceneError.
 */
#include "engine/scenes/registry.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

// Both integer representations read the same to a scene's author, so they share a wording. Binary
// and discarded values fall to the default.
std::string json_kind(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "an integer";
        case json::value_t::number_float: return "a number";
        case json::value_t::string: return "a text";
        case json::value_t::array: return "a list";
        case json::value_t::object: return "an object";
        default: return "an unsupported value";
    }
}

// Does not return: callers such as number_at convert the value right after the check and count on
// the throw to stop them. A text where a number belongs gives "expected a number, got a text".
void field_type_error(const char* expected, const json& got) {
    throw SceneError(std::string("expected ") + expected + ", got " + json_kind(got));
}

// The contents of one fill of a list field; an element list inside an element has the outer
// list's life as its parent, so refilling the outer list ends both.
struct ListLife {
    bool alive = true;
    std::shared_ptr<ListLife> parent;
    // Refilling an outer list clears only the outer flag, so an inner life still reads alive by
    // itself; the walk up the parents is what finds it ended.
    bool live() const {
        for (const ListLife* l = this; l; l = l->parent.get())
            if (!l->alive) return false;
        return true;
    }
};

// Lists are told apart by address. A second fill of the same list ends the earlier life before
// replacing it in the map; work queued during the first fill still holds that old life, which is
// how run_deferred knows to skip it.
LoadContext::ListScope::ListScope(LoadContext& ctx, const void* list) : ctx_(ctx), outer_(ctx.current_list_) {
    auto& life = ctx.lists_[list];
    if (life) life->alive = false;
    life = std::make_shared<ListLife>();
    life->parent = outer_;
    ctx.current_list_ = life;
}

// Path, template root and list are copied now because loading moves on and they will have changed
// by the time fn runs. The text in where only serves error messages.
void LoadContext::defer(std::function<void()> fn) {
    std::string where = in_template.empty() ? object_path : object_path + " (template '" + in_template + "')";
    deferred_.push_back({std::move(where), std::move(fn), template_root, current_list_});
}

void LoadContext::run_deferred() {
    // Deferred work may defer more (a template's own references); run until none is left.
    while (!deferred_.empty()) {
        // The batch is moved out because d.fn() may call defer, and appending to the container
        // being iterated could invalidate the loop. New items wait for the next round of the outer
        // loop. If one item throws, the rest of its batch is discarded with it.
        auto batch = std::move(deferred_);
        deferred_.clear();
        for (Deferred& d : batch) {
            if (d.list && !d.list->live()) continue;  // its list was filled again since
            try {
                // resolve_object reads template_root, so each item runs under the root recorded
                // when it was queued.
                Scope saved{*this, d.template_root};
                d.fn();
            } catch (SceneError& e) {
                // Only an empty path is filled in, so a more precise one set deeper down survives.
                // The catch is by reference, so the bare throw passes on the amended error.
                if (e.object_path.empty()) e.object_path = d.where;
                throw;
            }
        }
    }
}

// Inside a template a path without a leading slash is relative to the template's root and is never
// tried against the file's roots. Elsewhere the leading slash is optional, and the first segment
// must name a root.
Object* LoadContext::resolve_object(const std::string& path) const {
    // "/Root/Child" starts at the file's roots even inside a template copy or generated content.
    if (Object* root = template_root; root && !path.starts_with("/")) {
        // path_of writes "." for the template root itself, so that form has to be accepted here.
        if (path.empty() || path == ".") return root;
        std::string_view rest = path;
        if (rest.starts_with("./")) rest.remove_prefix(2);
        if (Object* o = root->find_child(rest)) return o;
        throw SceneError("reference '" + path + "' names no object in the template");
    }
    std::string_view p = path;
    if (p.starts_with("/")) p.remove_prefix(1);
    // For "/Level/Door" the head is "Level" and the rest "Door". With no slash left, find gives
    // npos, substr takes the whole text as head, and the root itself is the answer.
    size_t slash = p.find('/');
    std::string_view head = p.substr(0, slash);
    for (Object* r : roots) {
        if (r->name() != head) continue;
        if (slash == std::string_view::npos) return r;
        // Roots may share a name: when this one lacks the child, the loop goes on to the next root
        // of that name.
        if (Object* o = r->find_child(p.substr(slash + 1))) return o;
    }
    throw SceneError("reference '" + path + "' names no object");
}

// A path has the form "Level/Door#Type". Without a type any component passes the first filter, and
// an empty is_t, as read_bindings passes, switches off the second. If several components match,
// the first in the object's order wins.
Component* LoadContext::resolve_component(const std::string& path, const std::function<bool(Component*)>& is_t) const {
    size_t hash = path.find('#');
    std::string obj_path = path.substr(0, hash);
    std::string type = hash == std::string::npos ? std::string() : path.substr(hash + 1);
    Object* o = nullptr;
    try {
        o = resolve_object(obj_path);
    } catch (const SceneError&) {
        // Thrown anew so that the message quotes the full reference, including the part after '#',
        // which resolve_object never saw.
        throw SceneError("reference '" + path + "' names no object");
    }
    const TypeInfo* info = nullptr;
    if (!type.empty()) {
        info = registry_.find(type);
        if (!info) throw SceneError("reference '" + path + "' names unknown component type '" + type + "'");
    }
    for (auto& c : o->components()) {
        if (info && !info->is_instance(c.get())) continue;
        if (is_t && !is_t(c.get())) continue;
        return c.get();
    }
    throw SceneError("reference '" + path + "' names no component of the expected type");
}

// An unknown name gives null rather than an exception, so the caller must check the result.
Component* Registry::create(std::string_view name, Object& object) const {
    const TypeInfo* info = find(name);
    if (!info) return nullptr;
    return object.attach(info->create(), info->hooks, info->name);
}

// ------------------------------------------------------------------ codecs

namespace {

// There is no bounds check: i must be below j.size(). Integers count as numbers too.
float number_at(const json& j, size_t i, const char* what) {
    if (!j[i].is_number()) field_type_error(what, j[i]);
    return j[i].get<float>();
}

// Fills n consecutive floats, n being at most 4, the number of member names. A list must have
// exactly n entries, but an object may leave members out, and those keep their value: {"y": 2}
// read over (1, 1, 1) gives (1, 2, 1).
void read_floats(const json& j, float* out, size_t n, const char* what) {
    if (j.is_array()) {
        if (j.size() != n) throw SceneError(std::string("expected ") + what + " of " + std::to_string(n) + " numbers");
        for (size_t i = 0; i < n; ++i) out[i] = number_at(j, i, what);
        return;
    }
    if (j.is_object()) {
        static const char* names[] = {"x", "y", "z", "w"};
        for (size_t i = 0; i < n; ++i) {
            auto it = j.find(names[i]);
            if (it != j.end()) {
                if (!it->is_number()) field_type_error("a number", *it);
                out[i] = it->get<float>();
            }
        }
        // Names beyond the first n are refused, so a "w" in a 3-vector is an error. This runs
        // after the known members were stored, so out may already be changed when it throws.
        for (auto& [k, v] : j.items()) {
            bool known = false;
            for (size_t i = 0; i < n; ++i) known = known || k == names[i];
            if (!known) throw SceneError(std::string(what) + " has no member '" + k + "'");
        }
        return;
    }
    field_type_error(what, j);
}

// A persistent listener: calls `method` on the target component, or an object's set_active.
template <class... Args>
void read_bindings(const json& j, EventOf<Args...>& event, LoadContext& ctx) {
    // The shape of each binding is checked at once; target, method and argument type are checked
    // in the deferred part, since they need the resolved scene.
    if (!j.is_array()) field_type_error("a list of bindings", j);
    for (size_t i = 0; i < j.size(); ++i) {
        const json& b = j[i];
        std::string where = "binding " + std::to_string(i);
        if (!b.is_object()) throw SceneError(where + ": expected an object");
        for (auto& [k, v] : b.items())
            if (k != "target" && k != "method" && k != "arg")
                throw SceneError(where + ": unknown key '" + k + "'");
        if (!b.contains("target") || !b["target"].is_string() || !b.contains("method") || !b["method"].is_string())
            throw SceneError(where + ": needs a text 'target' and 'method'");
        std::string target = b["target"].get<std::string>();
        std::string method = b["method"].get<std::string>();
        json arg = b.value("arg", json());
        // Kept apart from arg because a missing key and an explicit null both leave arg null, yet
        // only the missing key may fall back to the event's own value.
        bool has_arg = b.contains("arg");
        // The JSON parts are captured by value, but the event by reference: it must stay at its
        // address until run_deferred, unless it sits in a list whose refill cancels this work.
        ctx.defer([&event, &ctx, target, method, arg, has_arg, where] {
            if (target.find('#') == std::string::npos) {
                if (method != "set_active") throw SceneError(where + ": objects offer only set_active");
                Ref<Object> obj = ctx.resolve_object(target)->ref();
                // The note travels with the listener so that write_bindings can recreate the JSON.
                // An empty component name marks a binding to the object itself.
                BindingNote note{obj, "", method, std::nullopt};
                if (has_arg) {
                    if (!arg.is_boolean()) throw SceneError(where + ": set_active takes a boolean");
                    bool on = arg.get<bool>();
                    note.arg = on;
                    event.add_persistent([obj, on](Args...) { if (obj) obj->set_active(on); }, note);
                } else if constexpr (sizeof...(Args) == 1 && (std::is_same_v<Args, bool> && ...)) {
                    // Without a fixed argument, only an event carrying a single bool can drive
                    // set_active, and its value is passed through. Other event types end in the
                    // error below.
                    event.add_persistent([obj](Args... v) { if (obj) obj->set_active(v...); }, note);
                } else {
                    throw SceneError(where + ": set_active needs an 'arg'");
                }
                return;
            }
            std::string type = target.substr(target.find('#') + 1);
            // Looked up before the component is resolved, so an unknown type or method is reported
            // with the binding's index.
            const TypeInfo* info = ctx.registry().find(type);
            if (!info) throw SceneError(where + ": unknown component type '" + type + "'");
            auto m = info->methods.find(method);
            if (m == info->methods.end()) throw SceneError(where + ": " + type + " has no method '" + method + "'");
            Component* resolved = ctx.resolve_component(target, nullptr);
            Ref<Component> comp(resolved);
            MethodInfo mi = m->second;
            BindingNote note{resolved->object().ref(), type, method, std::nullopt};
            BindingArg value;
            if (has_arg) {
                // The JSON type must fit the method's parameter. A whole number is accepted for a
                // float parameter, but 2.5 is refused for an integer one.
                switch (mi.arg_kind) {
                    case ArgKind::none: throw SceneError(where + ": " + method + " takes no argument");
                    case ArgKind::boolean:
                        if (!arg.is_boolean()) field_type_error("a boolean argument", arg);
                        value = arg.get<bool>();
                        break;
                    case ArgKind::integer:
                        if (!arg.is_number_integer()) field_type_error("an integer argument", arg);
                        value = arg.get<int>();
                        break;
                    case ArgKind::number:
                        if (!arg.is_number()) field_type_error("a number argument", arg);
                        value = arg.get<float>();
                        break;
                    case ArgKind::text:
                        if (!arg.is_string()) field_type_error("a text argument", arg);
                        value = arg.get<std::string>();
                        break;
                    case ArgKind::object:
                        if (!arg.is_string()) field_type_error("an object path argument", arg);
                        // The object argument is resolved once, in the same scope as the target,
                        // and the listener keeps the resulting reference rather than the path.
                        value = ctx.resolve_object(arg.get<std::string>())->ref();
                        break;
                }
                note.arg = value;
                // A fixed argument wins: whatever value the event carries is ignored.
                event.add_persistent([comp, mi, value](Args...) { if (comp) mi.call(*comp.get(), value); }, note);
                return;
            }
            // A method without parameters can be bound to any of the event types; the event's
            // value is dropped.
            if (mi.arg_kind == ArgKind::none) {
                event.add_persistent([comp, mi](Args...) { if (comp) mi.call(*comp.get(), {}); }, note);
                return;
            }
            // No fixed argument: pass the event's own value (a slider's float, a toggle's bool).
            if constexpr (sizeof...(Args) == 1) {
                constexpr ArgKind kind = detail::arg_kind<Args...>();
                // The kinds must be equal, with no conversion: a float event cannot drive a method
                // that takes an integer.
                if (mi.arg_kind != kind) throw SceneError(where + ": " + method + " takes another argument type than the event");
                event.add_persistent([comp, mi](Args... v) { if (comp) mi.call(*comp.get(), BindingArg(v...)); }, note);
            } else {
                throw SceneError(where + ": " + method + " needs an 'arg'");
            }
        });
    }
}

// Rebuilds the list that read_bindings accepts, working from the notes stored beside the
// listeners, since a stored function cannot tell what it calls.
template <class... Args>
json write_bindings(const EventOf<Args...>& event, WriteContext& w) {
    json out = json::array();
    for (const std::any& a : event.persistent_notes()) {
        const auto* note = std::any_cast<BindingNote>(&a);
        // A listener added by code, not by scene data, is not the file's to save.
        if (!note) continue;
        auto path = w.path_of(note->target.get());
        if (!path) continue;  // its target is gone or outside what is written
        json b = {{"target", note->component.empty() ? *path : *path + "#" + note->component}, {"method", note->method}};
        if (note->arg) {
            std::visit(
                [&](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<V, std::monostate>) {
                    } else if constexpr (std::is_same_v<V, Ref<Object>>) {
                        auto p = w.path_of(v.get());
                        b["arg"] = p ? json(*p) : json();
                    } else if constexpr (std::is_same_v<V, float>) {
                        b["arg"] = float_json(v);
                    } else {
                        b["arg"] = v;
                    }
                },
                *note->arg);
        }
        out.push_back(std::move(b));
    }
    return out;
}

json floats_json(const float* v, size_t n) {
    json out = json::array();
    for (size_t i = 0; i < n; ++i) out.push_back(float_json(v[i]));
    return out;
}

}  // namespace

// Yields the shortest decimal that still reads back as the same float. Widening 0.1f directly
// would save 0.10000000149011612; to_chars gives "0.1", which strtod turns into the double that
// prints as 0.1.
json float_json(float f) {
    // JSON has no notation for infinity or NaN.
    if (!std::isfinite(f)) return nullptr;
    // Whole values are saved as integers, 3.0f as 3 and -0.0f as 0. The bound keeps the cast well
    // inside the 64-bit range.
    if (f == std::nearbyint(f) && std::fabs(f) < 1e9f) return static_cast<std::int64_t>(f);
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    // to_chars writes no terminating zero, so the text is cut at res.ptr before strtod reads it.
    return std::strtod(std::string(buf, res.ptr).c_str(), nullptr);
}

// Climbs from the object to the top, putting each name in front: "Hand", "Arm/Hand",
// "Body/Arm/Hand". With a template root the climb stops there and leaves its name out; otherwise
// the topmost object must be one of the listed roots and its name is included. Null, or an object
// outside that scope, gives nullopt.
std::optional<std::string> WriteContext::path_of(const Object* o) const {
    if (!o) return std::nullopt;
    std::string path;
    for (const Object* at = o; at; at = at->parent()) {
        if (template_root && at == template_root) return path.empty() ? std::string(".") : path;
        if (!template_root && !at->parent()) {
            for (const Object* r : roots)
                if (r == at) return path.empty() ? at->name() : at->name() + "/" + path;
            return std::nullopt;
        }
        path = path.empty() ? at->name() : at->name() + "/" + path;
    }
    return std::nullopt;
}

std::optional<std::string> WriteContext::path_of(const Component* c) const {
    if (!c) return std::nullopt;
    auto p = path_of(&c->object());
    if (!p) return std::nullopt;
    // The same '#' form that resolve_component splits.
    return *p + "#" + c->type_name();
}

// read_floats and floats_json step through memory from &v.x, so the vector's components must
// remain adjacent floats in x, y, z order.
void FieldCodec<Vec2>::read(const json& j, Vec2& v, LoadContext&) { read_floats(j, &v.x, 2, "a 2-vector"); }
void FieldCodec<Vec3>::read(const json& j, Vec3& v, LoadContext&) { read_floats(j, &v.x, 3, "a 3-vector"); }
json FieldCodec<Vec2>::write(const Vec2& v, const Vec2&, WriteContext&) { return floats_json(&v.x, 2); }
json FieldCodec<Vec3>::write(const Vec3& v, const Vec3&, WriteContext&) { return floats_json(&v.x, 3); }

json FieldCodec<Quat>::write(const Quat& v, const Quat&, WriteContext&) {
    // Angles in (-180, 180], rounded past float noise, so a saved file reads like a written one.
    Vec3 e = v.euler_angles();
    for (float* a : {&e.x, &e.y, &e.z}) {
        // An angle of 270 becomes -90, while exactly 180 stays.
        float d = *a > 180.0f ? *a - 360.0f : *a;
        d = std::round(d * 1000.0f) / 1000.0f;
        // Has to follow the rounding, which can itself land on the excluded end: 180.0002 wraps to
        // -179.9998, rounds to -180 and is turned back to 180 here.
        if (d <= -180.0f) d += 360.0f;
        if (d == 0.0f) d = 0.0f;  // no "-0"
        *a = d;
    }
    return floats_json(&e.x, 3);
}

json FieldCodec<Color>::write(const Color& v, const Color&, WriteContext&) {
    const float c[4] = {v.r, v.g, v.b, v.a};
    // Full opacity is left out; the reader fills a missing fourth channel with 1.
    return floats_json(c, v.a == 1.0f ? 3 : 4);
}

json FieldCodec<Ref<Object>>::write(const Ref<Object>& v, const Ref<Object>&, WriteContext& w) {
    auto p = w.path_of(v.get());
    // A reference that is empty or points outside what is written becomes null, which the reader
    // turns into an empty reference.
    return p ? json(*p) : json();
}

void FieldCodec<Quat>::read(const json& j, Quat& v, LoadContext&) {
    Vec3 e;
    read_floats(j, &e.x, 3, "Euler angles");
    v = Quat::euler(e);
}

void FieldCodec<Color>::read(const json& j, Color& v, LoadContext&) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The length is tested as well because sscanf ignores trailing text and %2x is content
        // with one digit. "#ff8000" gives 255, 128, 0 and keeps the preset alpha of 255.
        bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3) ||
                  (s.size() == 9 && std::sscanf(s.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a) == 4);
        if (!ok) throw SceneError("colour '" + s + "' is not #rrggbb or #rrggbbaa");
        v = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) field_type_error("a colour [r, g, b(, a)]", j);
    float c[4] = {1, 1, 1, 1};
    // List channels are taken as they are, neither divided by 255 nor clamped, so values above 1
    // pass through.
    for (size_t i = 0; i < j.size(); ++i) c[i] = number_at(j, i, "a colour channel");
    v = {c[0], c[1], c[2], c[3]};
}

void FieldCodec<Ref<Object>>::read(const json& j, Ref<Object>& v, LoadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    if (!j.is_string()) field_type_error("a reference path", j);
    std::string path = j.get<std::string>();
    // v keeps its old value until run_deferred and is captured by reference, so the field must not
    // move before then. A null, by contrast, takes effect at once.
    ctx.defer([&v, path, &ctx] {
        v = ctx.resolve_object(path)->ref();
    });
}

// Args is deduced from the event's type and decides what may go without an 'arg': an EventOf<bool>
// can feed set_active, an EventOf<float> cannot.
void FieldCodec<Event>::read(const json& j, Event& v, LoadContext& ctx) { read_bindings(j, v, ctx); }
void FieldCodec<EventOf<float>>::read(const json& j, EventOf<float>& v, LoadContext& ctx) { read_bindings(j, v, ctx); }
void FieldCodec<EventOf<bool>>::read(const json& j, EventOf<bool>& v, LoadContext& ctx) { read_bindings(j, v, ctx); }
// The second event parameter is ignored, so the full list is written whatever it holds; with no
// bindings to save the result is an empty list.
json FieldCodec<Event>::write(const Event& v, const Event&, WriteContext& w) { return write_bindings(v, w); }
json FieldCodec<EventOf<float>>::write(const EventOf<float>& v, const EventOf<float>&, WriteContext& w) {
    return write_bindings(v, w);
}
json FieldCodec<EventOf<bool>>::write(const EventOf<bool>& v, const EventOf<bool>&, WriteContext& w) {
    return write_bindings(v, w);
}

}  // namespace engine
