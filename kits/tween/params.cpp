/*
 * Stores tween parameters as a small list of key and value entries and reads them back by type.
 * make_params() fills the list through set(), and the typed reads go through find(), so the
 * case-blind key rule of keys_equal() holds for both. Plain reads report a wrong kind as nullopt,
 * while ease() and loop() log it and return the fallback.
 */
#include "kits/tween/params.h"

#include <string>

#include "engine/core/log.h"

namespace tween {
namespace {

// Changes A to Z only and ignores the locale; other bytes, including those of UTF-8 letters, must
// match exactly.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool keys_equal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

std::optional<LoopType> loop_from_name(std::string_view name) {
    if (name == "none") return LoopType::none;
    if (name == "loop") return LoopType::loop;
    if (name == "pingPong") return LoopType::ping_pong;
    return std::nullopt;
}

engine::Object* Value::object() const {
    const auto* r = std::get_if<engine::Ref<engine::Object>>(&data_);
    return r ? r->get() : nullptr;
}

// A replaced entry keeps its place and its first spelling: setting "x" and then "X" leaves one
// entry named "x" with the second value.
void Params::set(std::string_view key, Value value) {
    for (Entry& e : entries_) {
        if (keys_equal(e.key, key)) {
            e.value = std::move(value);
            return;
        }
    }
    entries_.push_back({std::string(key), std::move(value)});
}

// The pointer leads into entries_, so a later set() that makes the vector grow invalidates it.
const Value* Params::find(std::string_view key) const {
    for (const Entry& e : entries_)
        if (keys_equal(e.key, key)) return &e.value;
    return nullptr;
}

// No conversion between kinds takes place: a boolean or the text "2" gives nullopt. Integers were
// stored as double and are narrowed to float here.
std::optional<float> Params::number(std::string_view key) const {
    const Value* v = find(key);
    if (!v || !v->number()) return std::nullopt;
    return static_cast<float>(*v->number());
}

std::optional<bool> Params::boolean(std::string_view key) const {
    const Value* v = find(key);
    if (!v || !v->boolean()) return std::nullopt;
    return *v->boolean();
}

// The view refers to the string inside the table and must not outlive the table or a change to it.
std::optional<std::string_view> Params::text(std::string_view key) const {
    const Value* v = find(key);
    if (!v || !v->text()) return std::nullopt;
    return std::string_view(*v->text());
}

// Key lookup ignores letter case, but the ease name itself must be spelled exactly, so
// "easeoutback" logs an error and gives the fallback.
Ease Params::ease(std::string_view key, Ease fallback) const {
    const Value* v = find(key);
    if (!v) return fallback;
    if (const auto* e = std::get_if<Ease>(&v->data())) return *e;
    if (const std::string* name = v->text()) {
        if (auto e = ease_from_name(*name)) return *e;
        engine::log_error("tween: unknown ease \"" + *name + "\"");
        return fallback;
    }
    engine::log_error("tween: \"" + std::string(key) + "\" is not an ease");
    return fallback;
}

LoopType Params::loop(std::string_view key, LoopType fallback) const {
    const Value* v = find(key);
    if (!v) return fallback;
    if (const auto* l = std::get_if<LoopType>(&v->data())) return *l;
    if (const std::string* name = v->text()) {
        if (auto l = loop_from_name(*name)) return *l;
        engine::log_error("tween: unknown loop type \"" + *name + "\"");
        return fallback;
    }
    engine::log_error("tween: \"" + std::string(key) + "\" is not a loop type");
    return fallback;
}

Params make_params(std::initializer_list<Value> pairs) {
    Params p;
    const Value* it = pairs.begin();
    const Value* end = pairs.end();
    for (; it != end; it += 2) {
        // Tested before it[1] is read and before the step of two, either of which would run past
        // the end of an odd list. With three values the second pass stops here and the first pair
        // is kept.
        if (it + 1 == end) {
            engine::log_error("tween: parameter list ends with a key without a value");
            break;
        }
        if (const std::string* key = it->text()) {
            p.set(*key, it[1]);
        } else {
            engine::log_error("tween: parameter key is not a text; pair left out");
        }
    }
    return p;
}

}  // namespace tween
