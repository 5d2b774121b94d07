// Registry: component types by class name, with their scene-set fields and the methods that
// UI bindings may call. One loader fills every component from these tables.
//
// A component describes itself in a static `reflect` beside the class (engine/scenes/reflect.h
// declares what its header needs), and a library's register function lists its types:
//
//   void OffLoading::reflect(engine::TypeBuilder<OffLoading> t) {
//       t.name("OffLoading").field("time", &OffLoading::time).method("Go", &OffLoading::Go);
//   }
//   registry.add<OffLoading, MianMenu>();
//
// Field values are read by FieldCodec<T>; specialise it for a new field type, or give a record
// type a static `reflect(engine::FieldTable<R>&)` listing its fields. A codec that also has
// `static json write(const T& value, const T& base, WriteContext&)` lets the scene writer save
// the field; `base` is what the loader starts from, so a record writes only what differs.
#pragma once
#include <any>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/scenes/reflect.h"

namespace engine {

using json = nlohmann::json;

// A load problem; the loader adds the file and object path.
struct SceneError : std::runtime_error {
    using std::runtime_error::runtime_error;
    std::string object_path;  // set when the problem is found after the object was read
};

// The name of a template file (assets/templates/NAME.json), instantiated at run time.
struct TemplateRef {
    std::string name;
    bool empty() const { return name.empty(); }
};

class Registry;
struct TypeInfo;
struct ListLife;

// State of one file's load: resolves references once every object exists.
class LoadContext {
public:
    LoadContext(const Registry& registry, std::string file) : registry_(registry), file_(std::move(file)) {}

    const Registry& registry() const { return registry_; }
    const std::string& file() const { return file_; }
    std::string object_path;  // of the object being read, for messages
    std::string in_template;  // the template being read into it, if any, for messages

    // Where paths start: the file's root objects, or, while a template copy is read, that
    // copy's root ("." names it).
    std::vector<Object*> roots;
    Object* template_root = nullptr;

    // Swaps in another template root for the life of this value.
    struct Scope {
        Scope(LoadContext& c, Object* root) : ctx(c), old(c.template_root) { c.template_root = root; }
        ~Scope() { ctx.template_root = old; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        LoadContext& ctx;
        Object* old;
    };

    // Runs after every object of the file is built, with the template root of now in place;
    // errors name the object being read now.
    void defer(std::function<void()> fn);
    void run_deferred();

    // A list field is about to be (re)filled: deferred work aimed at its old elements (a
    // template's, before a copy overrides the list) is dropped, as their storage is about to go.
    // Work deferred while the returned guard lives belongs to the new elements.
    class ListScope {
    public:
        ListScope(LoadContext& ctx, const void* list);
        ~ListScope() { ctx_.current_list_ = std::move(outer_); }
        ListScope(const ListScope&) = delete;
        ListScope& operator=(const ListScope&) = delete;

    private:
        LoadContext& ctx_;
        std::shared_ptr<ListLife> outer_;
    };

    // "Root/Child" -> object (throws SceneError when it names nothing).
    Object* resolve_object(const std::string& path) const;
    // "Root/Child#Type" -> the component of that registered type on that object.
    Component* resolve_component(const std::string& path, const std::function<bool(Component*)>& is_t) const;

private:
    struct Deferred {
        std::string where;
        std::function<void()> fn;
        Object* template_root;
        std::shared_ptr<ListLife> list;  // the list it writes into; none for a plain field
    };
    const Registry& registry_;
    std::string file_;
    std::vector<Deferred> deferred_;
    std::shared_ptr<ListLife> current_list_;
    std::map<const void*, std::shared_ptr<ListLife>> lists_;
};

// State of one save: turns objects into the paths the loader reads back.
class WriteContext {
public:
    explicit WriteContext(const Registry& registry, Engine* engine = nullptr) : registry_(registry), engine_(engine) {}
    const Registry& registry() const { return registry_; }
    // The engine whose assets fields name (for asset paths); may be null.
    Engine* engine() const { return engine_; }

    // Where paths start, as in LoadContext: the written roots, or a template's root.
    std::vector<const Object*> roots;
    const Object* template_root = nullptr;

    // The path the loader resolves to `o`, or nullopt when `o` is not inside what is written.
    std::optional<std::string> path_of(const Object* o) const;
    // "Path#Type" of a component, or nullopt as above.
    std::optional<std::string> path_of(const Component* c) const;

private:
    const Registry& registry_;
    Engine* engine_;
};

// A number as the shortest text that reads back to the same float (0.1f is 0.1, not
// 0.10000000149), and whole numbers as integers.
json float_json(float f);

// Argument passed by a UI binding.
using BindingArg = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>>;

enum class ArgKind { none, boolean, integer, number, text, object };

struct MethodInfo {
    ArgKind arg_kind = ArgKind::none;
    std::function<void(Component&, const BindingArg&)> call;
};

// What a scene binding was made from, kept beside its listener so the writer can save it.
struct BindingNote {
    Ref<Object> target;
    std::string component;  // type name; empty for the object's own set_active
    std::string method;
    std::optional<BindingArg> arg;  // none: the event's own value (or no argument)
};

struct FieldInfo {
    std::function<void(Component&, const json&, LoadContext&)> read;
    // Empty for a field the writer cannot save (its codec has no write).
    std::function<json(const Component& value, const Component& base, WriteContext&)> write;
    // A preset sets several fields at once; it is read before the entry's other fields so
    // those can adjust it, and it is never written (the type's tidy step may fold fields back into it).
    bool preset = false;
    void operator()(Component& c, const json& j, LoadContext& ctx) const { read(c, j, ctx); }
};

struct TypeInfo {
    std::string name;
    uint32_t hooks = 0;
    std::function<std::unique_ptr<Component>()> create;
    std::function<bool(Component*)> is_instance;
    std::map<std::string, FieldInfo, std::less<>> fields;
    std::vector<std::string> field_order;  // as registered, for the writer
    std::map<std::string, MethodInfo, std::less<>> methods;
    // Rewrites the writer's fields of a component into a shorter equal form (e.g. a preset).
    std::function<void(const Component&, json& fields)> tidy;
};

template <class T>
struct FieldCodec;  // static void read(const json&, T&, LoadContext&)

template <class T>
concept Writable = requires(const T& v, WriteContext& w) {
    { FieldCodec<T>::write(v, v, w) } -> std::same_as<json>;
};

// Fields of a plain record (a struct inside a component).
template <class R>
class FieldTable {
public:
    template <class F>
    FieldTable& field(std::string name, F R::*member) {
        Entry& e = fields_[name];
        e.read = [member](R& r, const json& j, LoadContext& ctx) { FieldCodec<F>::read(j, r.*member, ctx); };
        if constexpr (Writable<F>)
            e.write = [member](const R& r, const R& base, WriteContext& w) {
                return FieldCodec<F>::write(r.*member, base.*member, w);
            };
        order_.push_back(std::move(name));
        return *this;
    }
    void read(const json& j, R& r, LoadContext& ctx) const;
    // The fields of `r` that differ from `base`, as an object.
    json write(const R& r, const R& base, WriteContext& w) const;

private:
    struct Entry {
        std::function<void(R&, const json&, LoadContext&)> read;
        std::function<json(const R&, const R&, WriteContext&)> write;
    };
    std::map<std::string, Entry, std::less<>> fields_;
    std::vector<std::string> order_;
};

template <class T>
concept Reflected = requires(FieldTable<T>& t) { T::reflect(t); };

namespace detail {
template <class A>
constexpr ArgKind arg_kind() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>) return ArgKind::boolean;
    else if constexpr (std::is_same_v<D, int>) return ArgKind::integer;
    else if constexpr (std::is_same_v<D, float>) return ArgKind::number;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) return ArgKind::text;
    else if constexpr (std::is_same_v<D, Object*>) return ArgKind::object;
    else static_assert(sizeof(A) == 0, "UI methods take no argument or one bool, int, float, text or object");
}
template <class A>
std::decay_t<A> arg_value(const BindingArg& a) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, Object*>) {
        auto* r = std::get_if<Ref<Object>>(&a);
        return r ? r->get() : nullptr;
    } else if constexpr (std::is_same_v<D, std::string_view>) {
        auto* s = std::get_if<std::string>(&a);
        return s ? std::string_view(*s) : std::string_view{};
    } else {
        auto* v = std::get_if<D>(&a);
        return v ? *v : D{};
    }
}
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // The type's name in scene files.
    TypeBuilder& name(std::string type_name) {
        info_.name = std::move(type_name);
        return *this;
    }

    template <class F, class B>
        requires std::is_base_of_v<B, T>
    TypeBuilder& field(std::string name, F B::*member) {
        FieldInfo& f = info_.fields[name];
        f.read = [member](Component& c, const json& j, LoadContext& ctx) {
            FieldCodec<F>::read(j, static_cast<T&>(c).*member, ctx);
        };
        if constexpr (Writable<F>)
            f.write = [member](const Component& c, const Component& base, WriteContext& w) {
                return FieldCodec<F>::write(static_cast<const T&>(c).*member, static_cast<const T&>(base).*member, w);
            };
        info_.field_order.push_back(std::move(name));
        return *this;
    }
    // A key that sets several fields from one value (read first; never written).
    TypeBuilder& preset(std::string name, std::function<void(T&, const json&)> apply) {
        FieldInfo& f = info_.fields[std::move(name)];
        f.read = [apply](Component& c, const json& j, LoadContext&) { apply(static_cast<T&>(c), j); };
        f.preset = true;
        return *this;
    }
    TypeBuilder& tidy(std::function<void(const T&, json&)> fn) {
        info_.tidy = [fn](const Component& c, json& fields) { fn(static_cast<const T&>(c), fields); };
        return *this;
    }

    template <class B>
        requires std::is_base_of_v<B, T>
    TypeBuilder& method(std::string name, void (B::*fn)()) {
        info_.methods[std::move(name)] = {ArgKind::none,
                                          [fn](Component& c, const BindingArg&) { (static_cast<T&>(c).*fn)(); }};
        return *this;
    }
    template <class B, class A>
        requires std::is_base_of_v<B, T>
    TypeBuilder& method(std::string name, void (B::*fn)(A)) {
        info_.methods[std::move(name)] = {detail::arg_kind<A>(), [fn](Component& c, const BindingArg& a) {
                                              (static_cast<T&>(c).*fn)(detail::arg_value<A>(a));
                                          }};
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class T>
concept SelfDescribed = requires(TypeBuilder<T> t) { T::reflect(t); };

class Registry {
public:
    // Types that describe themselves: each one's `reflect` gives its name, fields and methods.
    template <class... T>
        requires(sizeof...(T) > 0 && (SelfDescribed<T> && ...))
    void add() {
        (add_described<T>(), ...);
    }
    // A type described here (tests' small components).
    template <class T>
    TypeBuilder<T> add(std::string name) {
        auto info = make_info<T>();
        info->name = name;
        TypeInfo& ref = *info;
        types_[std::move(name)] = std::move(info);
        return TypeBuilder<T>(ref);
    }
    const TypeInfo* find(std::string_view name) const {
        auto it = types_.find(name);
        return it == types_.end() ? nullptr : it->second.get();
    }
    // Makes a component of a registered type on `object` (hooks run as for add_component).
    Component* create(std::string_view name, Object& object) const;

private:
    template <class T>
    static std::unique_ptr<TypeInfo> make_info() {
        static_assert(std::is_base_of_v<Component, T>);
        auto info = std::make_unique<TypeInfo>();
        info->hooks = hooks_of<T>();
        info->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        info->is_instance = [](Component* c) { return dynamic_cast<T*>(c) != nullptr; };
        return info;
    }
    template <class T>
    void add_described() {
        auto info = make_info<T>();
        T::reflect(TypeBuilder<T>(*info));
        // Two classes under one name would load as whichever came last.
        if (info->name.empty() || types_.contains(info->name))
            throw std::logic_error(info->name.empty() ? "a component's reflect gives no type name"
                                                      : "component type '" + info->name + "' registered twice");
        types_[info->name] = std::move(info);
    }

    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types_;
};

// ------------------------------------------------------------------ codecs

std::string json_kind(const json& j);
[[noreturn]] void field_type_error(const char* expected, const json& got);

template <>
struct FieldCodec<bool> {
    static void read(const json& j, bool& v, LoadContext&) {
        if (j.is_boolean()) v = j.get<bool>();
        else if (j.is_number_integer()) v = j.get<int>() != 0;
        else field_type_error("a boolean", j);
    }
    static json write(const bool& v, const bool&, WriteContext&) { return v; }
};
template <>
struct FieldCodec<int> {
    static void read(const json& j, int& v, LoadContext&) {
        if (!j.is_number_integer()) field_type_error("an integer", j);
        // Read wide: a value past an int's range is an error, not a wrapped number.
        const bool fits = j.is_number_unsigned() ? j.get<std::uint64_t>() <= INT_MAX
                                                 : j.get<std::int64_t>() >= INT_MIN && j.get<std::int64_t>() <= INT_MAX;
        if (!fits) throw SceneError("integer " + j.dump() + " is out of range");
        v = j.get<int>();
    }
    static json write(const int& v, const int&, WriteContext&) { return v; }
};
template <>
struct FieldCodec<float> {
    static void read(const json& j, float& v, LoadContext&) {
        if (!j.is_number()) field_type_error("a number", j);
        v = j.get<float>();
    }
    static json write(const float& v, const float&, WriteContext&) { return float_json(v); }
};
template <>
struct FieldCodec<double> {
    static void read(const json& j, double& v, LoadContext&) {
        if (!j.is_number()) field_type_error("a number", j);
        v = j.get<double>();
    }
    static json write(const double& v, const double&, WriteContext&) { return v; }
};
template <>
struct FieldCodec<std::string> {
    static void read(const json& j, std::string& v, LoadContext&) {
        if (!j.is_string()) field_type_error("a text", j);
        v = j.get<std::string>();
    }
    static json write(const std::string& v, const std::string&, WriteContext&) { return v; }
};
template <>
struct FieldCodec<Vec2> {
    static void read(const json& j, Vec2& v, LoadContext& ctx);
    static json write(const Vec2& v, const Vec2& base, WriteContext& w);
};
template <>
struct FieldCodec<Vec3> {
    static void read(const json& j, Vec3& v, LoadContext& ctx);
    static json write(const Vec3& v, const Vec3& base, WriteContext& w);
};
template <>
struct FieldCodec<Quat> {  // Euler degrees [x, y, z]
    static void read(const json& j, Quat& v, LoadContext& ctx);
    static json write(const Quat& v, const Quat& base, WriteContext& w);
};
template <>
struct FieldCodec<Color> {  // [r, g, b(, a)] in 0..1 or "#rrggbb(aa)"
    static void read(const json& j, Color& v, LoadContext& ctx);
    static json write(const Color& v, const Color& base, WriteContext& w);
};
template <>
struct FieldCodec<TemplateRef> {
    static void read(const json& j, TemplateRef& v, LoadContext&) {
        if (j.is_null()) { v = {}; return; }
        if (!j.is_string()) field_type_error("a template name", j);
        v.name = j.get<std::string>();
    }
    static json write(const TemplateRef& v, const TemplateRef&, WriteContext&) {
        return v.empty() ? json() : json(v.name);
    }
};
template <class E>
    requires std::is_enum_v<E>
struct FieldCodec<E> {
    static void read(const json& j, E& v, LoadContext& ctx) {
        int i = 0;
        FieldCodec<int>::read(j, i, ctx);
        v = static_cast<E>(i);
    }
    static json write(const E& v, const E&, WriteContext&) { return static_cast<int>(v); }
};
template <class T>
struct FieldCodec<std::vector<T>> {
    static void read(const json& j, std::vector<T>& v, LoadContext& ctx) {
        if (!j.is_array()) field_type_error("a list", j);
        // Sized first: deferred references keep pointers to the elements.
        LoadContext::ListScope scope(ctx, &v);
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                FieldCodec<T>::read(j[i], v[i], ctx);
            } catch (const SceneError& e) {
                throw SceneError("item " + std::to_string(i) + ": " + e.what());
            }
        }
    }
    // Each item is read into a fresh T, so that is what it differs from.
    static json write(const std::vector<T>& v, const std::vector<T>&, WriteContext& w)
        requires Writable<T>
    {
        json out = json::array();
        const T fresh{};
        for (const T& item : v) out.push_back(FieldCodec<T>::write(item, fresh, w));
        return out;
    }
};
template <>
struct FieldCodec<Ref<Object>> {
    static void read(const json& j, Ref<Object>& v, LoadContext& ctx);
    static json write(const Ref<Object>& v, const Ref<Object>& base, WriteContext& w);
};
template <class T>
    requires std::is_base_of_v<Component, T>
struct FieldCodec<Ref<T>> {
    static void read(const json& j, Ref<T>& v, LoadContext& ctx) {
        if (j.is_null()) { v.reset(); return; }
        if (!j.is_string()) field_type_error("a reference path", j);
        std::string path = j.get<std::string>();
        ctx.defer([&v, path, &ctx] {
            auto is_t = [](Component* c) { return dynamic_cast<T*>(c) != nullptr; };
            v = Ref<T>(static_cast<T*>(ctx.resolve_component(path, is_t)));
        });
    }
    static json write(const Ref<T>& v, const Ref<T>&, WriteContext& w) {
        if (!v) return nullptr;
        auto path = w.path_of(static_cast<const Component*>(v.get()));
        return path ? json(*path) : json();
    }
};
template <class R>
    requires Reflected<R>
struct FieldCodec<R> {
    static void read(const json& j, R& v, LoadContext& ctx) {
        table().read(j, v, ctx);
    }
    static json write(const R& v, const R& base, WriteContext& w) { return table().write(v, base, w); }
    static const FieldTable<R>& table() {
        static const FieldTable<R> t = [] {
            FieldTable<R> t;
            R::reflect(t);
            return t;
        }();
        return t;
    }
};
template <>
struct FieldCodec<Event> {
    static void read(const json& j, Event& v, LoadContext& ctx);
    static json write(const Event& v, const Event& base, WriteContext& w);
};
template <>
struct FieldCodec<EventOf<float>> {
    static void read(const json& j, EventOf<float>& v, LoadContext& ctx);
    static json write(const EventOf<float>& v, const EventOf<float>& base, WriteContext& w);
};
template <>
struct FieldCodec<EventOf<bool>> {
    static void read(const json& j, EventOf<bool>& v, LoadContext& ctx);
    static json write(const EventOf<bool>& v, const EventOf<bool>& base, WriteContext& w);
};

template <class R>
void FieldTable<R>::read(const json& j, R& r, LoadContext& ctx) const {
    if (!j.is_object()) field_type_error("a record", j);
    for (auto& [key, value] : j.items()) {
        auto it = fields_.find(key);
        if (it == fields_.end()) throw SceneError("unknown field '" + key + "'");
        try {
            it->second.read(r, value, ctx);
        } catch (const SceneError& e) {
            throw SceneError("field '" + key + "': " + e.what());
        }
    }
}

template <class R>
json FieldTable<R>::write(const R& r, const R& base, WriteContext& w) const {
    json out = json::object();
    for (const std::string& name : order_) {
        const Entry& e = fields_.find(name)->second;
        if (!e.write) throw SceneError("field '" + name + "' cannot be written");
        json value = e.write(r, base, w);
        if (value != e.write(base, base, w)) out[name] = std::move(value);
    }
    return out;
}

}  // namespace engine
