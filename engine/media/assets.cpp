/*
 * Loads textures, audio clips, materials and models by relative path and keeps the results in one
 * map per kind. A request goes through cached(), which returns an earlier result, or else checks
 * the path with resolve() and calls the loader for that kind. Failed loads are logged and give an
 * empty pointer, which is cached like a success. A material fetches its texture through the same
 * cache, so materials naming one texture path share it.
 */
#include "engine/media/assets.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/media/audio.h"
#include "engine/media/audio_clip.h"
#include "engine/media/material.h"
#include "engine/media/model.h"

namespace engine {
namespace {

// out is written only once the checks have passed, so a bad value leaves it as it was.
bool read_vec2(const nlohmann::json& j, Vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}

bool read_color(const nlohmann::json& j, Color& out) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    for (auto& c : j)
        if (!c.is_number()) return false;
    // Three numbers give an opaque colour, since alpha then becomes 1.
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
    return true;
}

}  // namespace

Assets::Assets(std::string root) : root_(std::move(root)) {}

Assets& Assets::of(Engine& engine) {
    if (auto* a = engine.system<Assets>()) return *a;
    return *engine.add_system(std::make_unique<Assets>(engine.assets_dir()));
}

std::optional<std::string> Assets::resolve(const std::string& relative) const {
    std::filesystem::path p(relative);
    // has_root_name() also catches a Windows path such as C:flag.png, which names a drive but is
    // not absolute.
    if (relative.empty() || p.is_absolute() || p.has_root_name()) return std::nullopt;
    // Whole path parts are compared, so "a..b.png" passes, while "textures/../flag.png" is refused
    // even though it would end inside the folder.
    for (const auto& part : p)
        if (part == "..") return std::nullopt;
    return (std::filesystem::path(root_) / p).string();
}

template <class T, class Load>
std::shared_ptr<T> Assets::cached(std::map<std::string, std::shared_ptr<T>, std::less<>>& cache,
                                  const std::string& relative, Load load) {
    // The key is the text as given, so "a.png" and "./a.png" are two entries.
    if (auto it = cache.find(relative); it != cache.end()) return it->second;
    // A failure is remembered too: a damaged file used by many objects is read and reported once.
    std::shared_ptr<T>& asset = cache[relative];
    if (auto path = resolve(relative)) asset = load(*path);
    else log_error("Assets: refused path '" + relative + "'");
    return asset;
}

std::shared_ptr<Texture> Assets::texture(const std::string& relative) {
    return cached(textures_, relative, [&](const std::string& path) -> std::shared_ptr<Texture> {
        auto r = load_texture(path);
        if (!r.texture) {
            log_error("Assets: " + r.error);
            return nullptr;
        }
        r.texture->name = relative;
        return r.texture;
    });
}

std::shared_ptr<AudioClip> Assets::clip(const std::string& relative) {
    return cached(clips_, relative, [](const std::string& path) {
        std::string error;
        auto c = AudioClip::load(path, error);
        if (!c) log_error("Assets: " + error);
        return c;
    });
}

std::shared_ptr<Material> Assets::material(const std::string& relative) {
    return cached(materials_, relative, [&](const std::string& path) { return load_material(path, relative); });
}

std::shared_ptr<const Model> Assets::model(const std::string& relative) {
    // Hands over root_ and the relative path instead of the resolved one. cached() has already
    // called resolve() by then, so a refused path does not reach load_model().
    return cached(models_, relative, [&](const std::string&) -> std::shared_ptr<const Model> {
        auto r = load_model(root_, relative);
        if (!r.model) log_error("Assets: " + r.error);
        return r.model;
    });
}

std::shared_ptr<Material> Assets::load_material(const std::string& path, const std::string& relative) {
    std::ifstream f(path);
    // The false argument makes a syntax error yield a discarded value instead of an exception, and
    // the next check turns that into a logged failure.
    nlohmann::json j = nlohmann::json::parse(f, nullptr, false);
    if (!f || j.is_discarded() || !j.is_object()) {
        log_error("Assets: " + relative + ": not a material file");
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    m->name = j.value("name", relative);
    bool ok = true;
    for (auto& [key, value] : j.items()) {
        if (key == "name") continue;
        // One bad field fails the whole material, and a key outside this list counts as bad, so a
        // misspelt one is reported, not ignored. A texture must also load: an empty pointer makes
        // ok false.
        if (key == "color") ok = read_color(value, m->color);
        else if (key == "texture_offset") ok = read_vec2(value, m->texture_offset);
        else if (key == "texture_scale") ok = read_vec2(value, m->texture_scale);
        else if (key == "texture") ok = value.is_string() && (m->main_texture = texture(value.get<std::string>()));
        else ok = false;
        if (!ok) {
            log_error("Assets: " + relative + ": bad field '" + key + "'");
            return nullptr;
        }
    }
    return m;
}

}  // namespace engine
