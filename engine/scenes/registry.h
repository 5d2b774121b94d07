// Registry: component types by class name, with their scene-set fields and the methods that
// UI bindings may call. One loader fills every component from these tables.
//
//   registry.add<OffLoading>("OffLoading").field("time", &OffLoading::time);
//   registry.add<MianMenu>("MianMenu").method("Select_Level", &MianMenu::Select_Level);
//
// Field values are read by FieldCodec<T>; specialise it for a new field type, or give a record
// type a static `reflect(engine::FieldTable<R>&)` listing its fields.
#pragma once
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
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

// Argument passed by a UI binding.
using BindingArg = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>>;

struct MethodInfo {
    // 0: none, 1: bool, 2: int, 3: float, 4: string, 5: object.
    int arg_kind = 0;
    std::function<void(Component&, const BindingArg&)> call;
};

struct TypeInfo {
    std::string name;
    uint32_t hooks = 0;
    std::function<std::unique_ptr<Component>()> create;
    std::function<bool(Component*)> is_instance;
    std::map<std::string, std::function<void(Component&, const json&, LoadContext&)>, std::less<>> fields;
    std::map<std::string, MethodInfo, std::less<>> methods;
};

template <class T>
struct FieldCodec;  // static void read(const json&, T&, LoadContext&)

// Fields of a plain record (a struct inside a component).
template <class R>
class FieldTable {
public:
    template <class F>
    FieldTable& field(std::string name, F R::*member) {
        fields_[std::move(name)] = [member](R& r, const json& j, LoadContext& ctx) {
            FieldCodec<F>::read(j, r.*member, ctx);
        };
        return *this;
    }
    void read(const json& j, R& r, LoadContext& ctx) const;

private:
    std::map<std::string, std::function<void(R&, const json&, LoadContext&)>, std::less<>> fields_;
};

template <class T>
concept Reflected = requires(FieldTable<T>& t) { T::reflect(t); };

namespace detail {
template <class A>
constexpr int arg_kind() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>) return 1;
    else if constexpr (std::is_same_v<D, int>) return 2;
    else if constexpr (std::is_same_v<D, float>) return 3;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) return 4;
    else if constexpr (std::is_same_v<D, Object*>) return 5;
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

    template <class F, class B>
        requires std::is_base_of_v<B, T>
    TypeBuilder& field(std::string name, F B::*member) {
        info_.fields[std::move(name)] = [member](Component& c, const json& j, LoadContext& ctx) {
            FieldCodec<F>::read(j, static_cast<T&>(c).*member, ctx);
        };
        return *this;
    }

    template <class B>
        requires std::is_base_of_v<B, T>
    TypeBuilder& method(std::string name, void (B::*fn)()) {
        info_.methods[std::move(name)] = {0, [fn](Component& c, const BindingArg&) { (static_cast<T&>(c).*fn)(); }};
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

class Registry {
public:
    template <class T>
    TypeBuilder<T> add(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->hooks = hooks_of<T>();
        info->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        info->is_instance = [](Component* c) { return dynamic_cast<T*>(c) != nullptr; };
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
};
template <>
struct FieldCodec<float> {
    static void read(const json& j, float& v, LoadContext&) {
        if (!j.is_number()) field_type_error("a number", j);
        v = j.get<float>();
    }
};
template <>
struct FieldCodec<double> {
    static void read(const json& j, double& v, LoadContext&) {
        if (!j.is_number()) field_type_error("a number", j);
        v = j.get<double>();
    }
};
template <>
struct FieldCodec<std::string> {
    static void read(const json& j, std::string& v, LoadContext&) {
        if (!j.is_string()) field_type_error("a text", j);
        v = j.get<std::string>();
    }
};
template <>
struct FieldCodec<Vec2> {
    static void read(const json& j, Vec2& v, LoadContext& ctx);
};
template <>
struct FieldCodec<Vec3> {
    static void read(const json& j, Vec3& v, LoadContext& ctx);
};
template <>
struct FieldCodec<Quat> {  // Euler degrees [x, y, z]
    static void read(const json& j, Quat& v, LoadContext& ctx);
};
template <>
struct FieldCodec<Color> {  // [r, g, b(, a)] in 0..1 or "#rrggbb(aa)"
    static void read(const json& j, Color& v, LoadContext& ctx);
};
template <>
struct FieldCodec<TemplateRef> {
    static void read(const json& j, TemplateRef& v, LoadContext&) {
        if (j.is_null()) { v = {}; return; }
        if (!j.is_string()) field_type_error("a template name", j);
        v.name = j.get<std::string>();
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
};
template <>
struct FieldCodec<Ref<Object>> {
    static void read(const json& j, Ref<Object>& v, LoadContext& ctx);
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
};
template <class R>
    requires Reflected<R>
struct FieldCodec<R> {
    static void read(const json& j, R& v, LoadContext& ctx) {
        static const FieldTable<R> table = [] {
            FieldTable<R> t;
            R::reflect(t);
            return t;
        }();
        table.read(j, v, ctx);
    }
};
template <>
struct FieldCodec<Event> {
    static void read(const json& j, Event& v, LoadContext& ctx);
};
template <>
struct FieldCodec<EventOf<float>> {
    static void read(const json& j, EventOf<float>& v, LoadContext& ctx);
};
template <>
struct FieldCodec<EventOf<bool>> {
    static void read(const json& j, EventOf<bool>& v, LoadContext& ctx);
};

template <class R>
void FieldTable<R>::read(const json& j, R& r, LoadContext& ctx) const {
    if (!j.is_object()) field_type_error("a record", j);
    for (auto& [key, value] : j.items()) {
        auto it = fields_.find(key);
        if (it == fields_.end()) throw SceneError("unknown field '" + key + "'");
        try {
            it->second(r, value, ctx);
        } catch (const SceneError& e) {
            throw SceneError("field '" + key + "': " + e.what());
        }
    }
}

}  // namespace engine
