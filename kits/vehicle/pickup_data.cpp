/*
 * Reads the pickups from JSON and turns them into checked values. read_pickups loads and parses
 * the file and checks its outline, then read_entry lays each entry over the shared base and takes
 * every value through a Reader, which checks type and range. The first problem throws, so a caller
 * gets the complete list or nothing. read_pickup takes the same path and then picks one entry by
 * name.
 */
#include "kits/vehicle/pickup_data.h"

#include <cmath>
#include <stdexcept>

#include "engine/scenes/scene_loader.h"

namespace kits::vehicle {

namespace {

using engine::json;

// The reader of one merged pickup entry: each value named by its path when it is missing or wrong.
struct Reader {
    // A reference, so the merged entry has to outlive the reader; read_entry keeps both as locals,
    // the entry declared first.
    const json& j;
    std::string where;

    const json& at(const char* section, const char* key) const {
        // The section may have been replaced by something that is not an object, and the const []
        // below must not be used on a missing key, so all three checks come first.
        if (!j.contains(section) || !j[section].is_object() || !j[section].contains(key))
            throw std::runtime_error(where + ": no " + section + "." + key);
        return j[section][key];
    }
    float number(const char* section, const char* key, float lo, float hi) const {
        const json& v = at(section, key);
        // Compared as a double, before the value is narrowed to float.
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo || v.get<double>() > hi)
            throw std::runtime_error(where + ": " + section + "." + key + " must be a number from " + std::to_string(lo) +
                                     " to " + std::to_string(hi) + ", not " + v.dump());
        return v.get<float>();
    }
    int whole(const char* section, const char* key, int lo, int hi) const {
        const json& v = at(section, key);
        // A value written as 80.0 is refused, since JSON holds it as a float. Comparing as long
        // long means 3000000000 fails the range test instead of wrapping when cut to int.
        if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi)
            throw std::runtime_error(where + ": " + section + "." + key + " must be a whole number from " +
                                     std::to_string(lo) + " to " + std::to_string(hi) + ", not " + v.dump());
        return v.get<int>();
    }
    engine::Vec3 vec(const json& v, const std::string& name, bool positive) const {
        bool ok = v.is_array() && v.size() == 3;
        // Stops at the first bad element. [2, 0, 5] passes as a centre but not as a size, because
        // a size needs each part above 0.
        for (size_t i = 0; ok && i < 3; ++i)
            ok = v[i].is_number() && std::isfinite(v[i].get<double>()) && (!positive || v[i].get<double>() > 0);
        if (!ok) throw std::runtime_error(where + ": " + name + " must be 3 " + (positive ? "sizes above 0" : "numbers") + ", not " + v.dump());
        return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    }
    void box(const char* key, engine::Vec3& size, engine::Vec3& center) const {
        const json& b = at("physics", key);
        const std::string name = std::string("physics.") + key;
        if (!b.is_object() || !b.contains("size") || !b.contains("center"))
            throw std::runtime_error(where + ": " + name + " needs a size and a center");
        size = vec(b["size"], name + ".size", true);
        center = vec(b["center"], name + ".center", false);
    }
};

PickupData read_entry(const json& base, const json& entry, const std::string& file) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string())
        throw std::runtime_error(file + ": every pickup needs a \"name\"");
    json merged = base;
    // The patch goes key by key into nested objects: an entry with only physics.mass keeps the
    // base's other physics values. Arrays are replaced whole, and a null removes the base's value,
    // which the reader then reports as missing.
    merged.merge_patch(entry);
    PickupData d;
    // Taken from the entry, not the merged object, so a name in the base cannot stand in for one.
    d.name = entry["name"].get<std::string>();
    const Reader r{merged, file + ": " + d.name};
    PickupOptions& p = d.physics;
    p.mass = r.number("physics", "mass", 1, 100000);
    p.angular_drag = r.number("physics", "angular_drag", 0, 100);
    p.center_of_mass = r.vec(r.at("physics", "center_of_mass"), "physics.center_of_mass", false);
    r.box("chassis", p.chassis_size, p.chassis_center);
    r.box("cabin", p.cabin_size, p.cabin_center);
    p.wheel_radius = r.number("physics", "wheel_radius", 0.05f, 5);
    p.half_track = r.number("physics", "half_track", 0.1f, 10);
    p.front_axle = r.number("physics", "front_axle", -20, 20);
    p.rear_axle = r.number("physics", "rear_axle", -20, 20);
    // The file's key is mount_height, shorter than the field's name.
    p.wheel_mount_height = r.number("physics", "mount_height", -10, 10);
    p.suspension_distance = r.number("physics", "suspension_distance", 0, 5);
    d.garage.speed = r.whole("garage", "speed", 0, 100);
    d.garage.acceleration = r.whole("garage", "acceleration", 0, 100);
    d.garage.brake = r.whole("garage", "brake", 0, 100);
    d.garage.price = r.whole("garage", "price", 0, 1000000000);
    return d;
}

}  // namespace

std::vector<PickupData> read_pickups(const std::string& assets_dir) {
    const std::string file = assets_dir + "/vehicles/pickups.json";
    std::string text;
    if (!engine::read_text_file(file, text)) throw std::runtime_error(file + ": cannot be read");
    json doc;
    try {
        doc = engine::parse_scene_json(text, file);
    } catch (const engine::SceneError& e) {
        // Rethrown as std::runtime_error so callers have one type to catch, as the header
        // promises.
        throw std::runtime_error(e.what());
    }
    // Tested left to right, so each lookup happens only after its key is known to exist. An empty
    // list counts as an error, so a returned list has at least one pickup.
    if (!doc.is_object() || !doc.contains("base") || !doc["base"].is_object() || !doc.contains("pickups") ||
        !doc["pickups"].is_array() || doc["pickups"].empty())
        throw std::runtime_error(file + ": needs a \"base\" object and a list of \"pickups\"");
    std::vector<PickupData> out;
    for (const json& entry : doc["pickups"]) out.push_back(read_entry(doc["base"], entry, file));
    return out;
}

PickupData read_pickup(const std::string& assets_dir, std::string_view name) {
    // The whole file is checked even for one name, so a bad entry elsewhere fails this call too.
    // With duplicate names the first one wins.
    for (PickupData& d : read_pickups(assets_dir))
        if (d.name == name) return std::move(d);
    throw std::runtime_error(assets_dir + "/vehicles/pickups.json: no pickup \"" + std::string(name) + "\"");
}

}  // namespace kits::vehicle
