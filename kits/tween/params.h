// Parameter table of the tweening kit: built from an alternating list of keys and
// values, e.g. make_params({"x", 2.0f, "time", 0.5f, "easetype", "easeOutBack"}).
// Keys are matched without regard to ASCII letter case ("loopType" == "looptype").
#pragma once
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "kits/tween/ease.h"

namespace engine {
class Object;
}

namespace tween {

enum class LoopType { none, loop, ping_pong };

// "none", "loop", "pingPong" (exact spelling); nullopt for anything else.
std::optional<LoopType> loop_from_name(std::string_view name);

// One value of a table: a number, a boolean, a text, a vector, an object, or one of
// the kit's own ease / loop values.
class Value {
public:
    using Data = std::variant<double, bool, std::string, engine::Vec3, engine::Ref<engine::Object>,
                              Ease, LoopType>;

    Value(double v) : data_(v) {}
    Value(float v) : data_(static_cast<double>(v)) {}
    Value(int v) : data_(static_cast<double>(v)) {}
    Value(bool v) : data_(v) {}
    Value(const char* v) : data_(std::string(v)) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(std::string_view v) : data_(std::string(v)) {}
    Value(engine::Vec3 v) : data_(v) {}
    Value(engine::Ref<engine::Object> v) : data_(std::move(v)) {}
    Value(Ease v) : data_(v) {}
    Value(LoopType v) : data_(v) {}

    const Data& data() const { return data_; }
    const double* number() const { return std::get_if<double>(&data_); }
    const bool* boolean() const { return std::get_if<bool>(&data_); }
    const std::string* text() const { return std::get_if<std::string>(&data_); }
    const engine::Vec3* vector() const { return std::get_if<engine::Vec3>(&data_); }
    // The object, or null when the value is no object or the object was destroyed.
    engine::Object* object() const;

private:
    Data data_;
};

class Params {
public:
    // Adds or replaces `key` (a later pair with the same key wins).
    void set(std::string_view key, Value value);

    bool has(std::string_view key) const { return find(key) != nullptr; }
    const Value* find(std::string_view key) const;
    std::size_t size() const { return entries_.size(); }

    // Typed reads: nullopt when the key is absent or holds another kind of value.
    std::optional<float> number(std::string_view key) const;
    std::optional<bool> boolean(std::string_view key) const;
    std::optional<std::string_view> text(std::string_view key) const;

    // Ease by name ("easeOutBack") or by the kit's own value; `fallback` when absent.
    // A name that is no ease writes an error line and gives `fallback`.
    Ease ease(std::string_view key, Ease fallback) const;
    // Loop mode by name or value, likewise.
    LoopType loop(std::string_view key, LoopType fallback) const;

private:
    struct Entry {
        std::string key;
        Value value;
    };
    std::vector<Entry> entries_;
};

// Builds a table from key, value, key, value, ... Keys must be texts: a pair whose key
// is not a text, and a trailing key without a value, are left out with an error line.
Params make_params(std::initializer_list<Value> pairs);

// ASCII case-insensitive equality, the rule for table keys.
bool keys_equal(std::string_view a, std::string_view b);

}  // namespace tween
