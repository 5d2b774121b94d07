#include "game/missions/level_records.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <tuple>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/scenes/registry.h"
#include "engine/scenes/scene_loader.h"
#include "game/missions/game_play.h"
#include "game/missions/game_play1.h"

using engine::SceneError;
using json = nlohmann::json;

namespace {

// A place on the ground plan. Height is not part of it: placed() takes y separately. Headings grow
// from +z towards +x, so 90 faces +x.
struct Pose {
    float x = 0, z = 0, heading = 0;  // metres, degrees about up (0 faces +z)
};

// Radians in one degree; heading_from divides by it to get degrees.
constexpr float deg = 3.14159265358979f / 180.0f;

json vec(float x, float y, float z) { return json::array({x, y, z}); }

json colour(float r, float g, float b) { return json{{"color", json::array({r, g, b, 1.0f})}}; }

// A null rotation leaves the key out of the entry altogether. The MeshRenderer goes in as the
// first component, which flat() relies on.
json shape(const std::string& name, const std::string& mesh, json position, json scale, json material,
           json rotation = nullptr) {
    json o{{"name", name}, {"position", std::move(position)}, {"scale", std::move(scale)},
           {"components", json::array({{{"type", "MeshRenderer"}, {"mesh", mesh}, {"materials", json::array({std::move(material)})}}})}};
    if (!rotation.is_null()) o["rotation"] = std::move(rotation);
    return o;
}

// A shape lying flat on the ground: its shadow could not be seen, so it casts none.
json flat(json o) {
    // Index 0 must be the MeshRenderer, so this fits only entries made by shape().
    o["components"][0]["casts_shadows"] = false;
    return o;
}

// The centre is local to the object. Callers mostly pass half the height as y, so that a box 5
// high centred at 2.5 stands on the ground.
json trigger(json size, json center) {
    return {{"type", "BoxCollider"}, {"is_trigger", true}, {"size", std::move(size)}, {"center", std::move(center)}};
}

// Only the turn about up is written, so placed things always stand upright.
json placed(const std::string& name, Pose p, float y = 0) {
    return {{"name", name}, {"position", vec(p.x, y, p.z)}, {"rotation", vec(0, p.heading, 0)}};
}

// Limits no designer meets, so that a damaged or runaway file is an error line instead of
// minutes of building and gigabytes of objects (the sets hold tens of kilobytes, 20 levels, 44
// props, 19 route steps).
constexpr std::size_t max_file_bytes = 4 << 20;
constexpr std::size_t max_levels = 1000;
constexpr std::size_t max_steps = 2000;  // route steps, road points
constexpr std::size_t max_items = 2000;  // props, pools
constexpr std::size_t max_passengers = 100;
constexpr double world_extent = 10000;  // metres from the centre, either way
constexpr double min_size = 0.01, max_size = 1000;  // metres: a pool, a prop, a road's width
constexpr int max_time = 3600;                      // seconds

// A number within [lo, hi] (finite), or an error naming `what`.
double number_in(const json& v, double lo, double hi, const std::string& what) {
    if (!v.is_number()) throw SceneError(what + " is not a number");
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < lo || d > hi) {
        char line[96];
        std::snprintf(line, sizeof line, " %g is outside %g to %g", d, lo, hi);
        throw SceneError(what + line);
    }
    return d;
}

// rec[key] as a list of at most `limit` entries (empty when the record has none).
const json& list_of(const json& rec, const char* key, std::size_t limit) {
    static const json none = json::array();
    if (!rec.contains(key)) return none;
    const json& l = rec[key];
    if (!l.is_array()) throw SceneError(std::string("'") + key + "' must be a list");
    if (l.size() > limit)
        throw SceneError(std::string("'") + key + "' has " + std::to_string(l.size()) + " entries; at most " +
                         std::to_string(limit));
    return l;
}

// Reads [x, z] or [x, z, heading] (and more numbers, sizes, into `extra`): a place within the
// world, a heading within a turn either way, sizes above nothing.
Pose read_pose(const json& j, size_t first, const std::string& what, std::vector<float>* extra = nullptr) {
    if (!j.is_array() || j.size() < first + 2 || j.size() > first + 8) throw SceneError(what + ": expected [x, z, ...] numbers");
    auto item = [&](size_t k, double limit) {
        return static_cast<float>(number_in(j[k], -limit, limit, what + ": item " + std::to_string(k)));
    };
    Pose p{item(first, world_extent), item(first + 1, world_extent), 0};
    if (j.size() > first + 2) p.heading = item(first + 2, 360);
    if (extra)
        for (size_t k = first + 3; k < j.size(); ++k)
            extra->push_back(static_cast<float>(number_in(j[k], min_size, max_size, what + ": item " + std::to_string(k))));
    return p;
}

// x comes first in atan2 because 0 faces +z: from (0, 0) to (10, 0) is atan2(10, 0), or 90
// degrees. Two equal points give 0.
float heading_from(Pose a, Pose b) { return std::atan2(b.x - a.x, b.z - a.z) / deg; }

// Arguments left null write no key. `file` is the bare model name, without folder or extension.
json model(const std::string& name, const std::string& file, json scale = nullptr, json position = nullptr, json rotation = nullptr) {
    json o{{"name", name}, {"model", "models/" + file + ".gltf"}};
    if (!position.is_null()) o["position"] = std::move(position);
    if (!rotation.is_null()) o["rotation"] = std::move(rotation);
    if (!scale.is_null()) o["scale"] = std::move(scale);
    return o;
}

// A gate across the road: the model's posts stand 8.4 m apart, so it is widened to the road.
json gate(const std::string& name, const std::string& tag, Pose p, float width, bool active, const std::string& file,
          json extra = nullptr) {
    json o = placed(name, p);
    o["tag"] = tag;
    // "active" is written only to switch a gate off; level_object does so for each chain step
    // after the first.
    if (!active) o["active"] = false;
    o["components"] = json::array({trigger(vec(width, 5, 2.5f), vec(0, 2.5f, 0))});
    // The extra metre puts the posts half a metre outside each road edge: for a 10 m road k is 11
    // / 8.4, about 1.31, and the posts stand 11 m apart. The trigger keeps the plain road width.
    const float k = (width + 1.0f) / 8.4f;
    o["children"] = json::array({model("Model", file, vec(k, 1, 1))});
    // The extra shape is a sibling of the model, not its child, so k does not stretch it and it
    // must bring its own full width.
    if (!extra.is_null()) o["children"].push_back(std::move(extra));
    return o;
}

// A parking bay: the model's open end faces -z, so it is driven into going the way it faces.
json bay(const std::string& name, Pose p, bool active) {
    json o = placed(name, p);
    o["tag"] = "Bus_Park";
    if (!active) o["active"] = false;
    // The trigger sits on the bay's root and covers 4.4 m across by 7.2 m along the way the bay
    // faces.
    o["components"] = json::array({trigger(vec(4.4f, 3, 7.2f), vec(0, 1.5f, 0))});
    o["children"] = json::array({model("Model", "parking_bay")});
    return o;
}

// The timed drive's goal: the chequered arch over the road, tag "Finish" (taken once: it goes).
json goal(Pose p, float width) {
    // The goal has no place in the P1, P2 chain and no active flag, so it is out from the start of
    // the level.
    json o = placed("Goal", p);
    o["tag"] = "Finish";
    o["components"] = json::array({trigger(vec(width, 5, 3), vec(0, 2.5f, 0))});
    o["children"] = json::array({model("Model", "finish_marker", vec((width + 1.0f) / 8.4f, 1.15f, 1))});
    return o;
}

json finish_marker(const std::string& name, Pose p, bool active) {
    json o = placed(name, p);
    o["tag"] = "CubeFinish";
    if (!active) o["active"] = false;
    o["components"] = json::array({trigger(vec(3.2f, 3.5f, 3.2f), vec(0, 1.7f, 0))});
    json cube = shape("Cube", "box", vec(0, 1.8f, 0), vec(1.8f, 1.8f, 1.8f), colour(0.2f, 0.95f, 0.35f));
    // Appended after the MeshRenderer. At 90 degrees a second the cube turns once in four seconds;
    // the trigger is on the parent, so it neither spins nor bobs with it.
    cube["components"].push_back({{"type", "Animator"}, {"spin_degrees_per_second", vec(0, 90, 0)}, {"bob_height", 0.25f}});
    o["children"] = json::array({std::move(cube), flat(shape("Pad", "cylinder", vec(0, 0.03f, 0), vec(4, 0.02f, 4), colour(0.95f, 0.95f, 0.92f)))});
    return o;
}

// The kinds of prop a level may hold: the templates in assets/templates/props, each read once
// per set. A template's "prop" key names its parameters (the short form's numbers after x, z and
// heading, in order, each with a default and the value drawn at scale 1) and how they scale it.
class PropKinds {
public:
    explicit PropKinds(std::string dir) : dir_(std::move(dir)) {}

    struct Parameter {
        std::string name;
        float fallback = 1, unit = 1;
    };
    struct Kind {
        std::vector<Parameter> parameters;
        std::array<json, 3> scale;  // a number, or a parameter's name
        std::string alternate;      // every other prop of this kind in a level is that kind
    };

    const Kind& get(const std::string& kind) {
        if (auto it = kinds_.find(kind); it != kinds_.end()) return it->second;
        std::string text;
        if (!plain_name(kind) || !engine::read_text_file(dir_ + "/" + kind + ".json", text))
            throw SceneError("unknown prop '" + kind + "' (" + known() + ")");
        const json t = json::parse(text, nullptr, false, true);
        if (t.is_discarded() || !t.is_object()) throw SceneError("the template props/" + kind + " is not a JSON object");
        const std::string where = "props/" + kind + ": ";
        const json block = t.value("prop", json::object());
        if (!block.is_object()) throw SceneError(where + "'prop' must be an object");
        Kind k;
        const json params = block.value("parameters", json::array());
        if (!params.is_array()) throw SceneError(where + "'parameters' must be a list");
        for (const json& p : params) {
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string())
                throw SceneError(where + "a parameter needs a name");
            const float fallback = static_cast<float>(number_in(p.value("default", json(1)), min_size, max_size, where + "default"));
            const float unit = static_cast<float>(number_in(p.value("unit", json(1)), min_size, max_size, where + "unit"));
            k.parameters.push_back({p["name"].get<std::string>(), fallback, unit});
        }
        const json scale = block.value("scale", json::array({1, 1, 1}));
        if (!scale.is_array() || scale.size() != 3) throw SceneError(where + "'scale' must be three entries");
        for (size_t a = 0; a < 3; ++a) {
            if (scale[a].is_string() ? !parameter(k, scale[a].get<std::string>()) : !scale[a].is_number())
                throw SceneError(where + "'scale' entry " + scale[a].dump() + " is neither a number nor a parameter");
            k.scale[a] = scale[a];
        }
        k.alternate = block.value("alternate", std::string());
        if (!k.alternate.empty() && !(plain_name(k.alternate) && std::filesystem::is_regular_file(dir_ + "/" + k.alternate + ".json")))
            throw SceneError(where + "the alternate '" + k.alternate + "' is no prop");
        return kinds_.emplace(kind, std::move(k)).first->second;
    }

    static const Parameter* parameter(const Kind& k, const std::string& name) {
        for (const Parameter& p : k.parameters)
            if (p.name == name) return &p;
        return nullptr;
    }

private:
    // A kind is a file name in the folder, never a path.
    static bool plain_name(const std::string& kind) {
        bool plain = !kind.empty() && kind.size() <= 40;
        for (char c : kind) plain = plain && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_');
        return plain;
    }
    std::string known() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& f : std::filesystem::directory_iterator(dir_, ec))
            if (f.path().extension() == ".json") names.push_back(f.path().stem().string());
        std::sort(names.begin(), names.end());
        std::string out;
        for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
        return out.empty() ? "none in " + dir_ : out;
    }
    std::string dir_;
    std::map<std::string, Kind> kinds_;
};

// A prop, ["kind", x, z, heading, parameters...] or {"prop": "kind", "at": [x, z], "heading": h,
// "y": metres up, "<parameter>": value, ...}: a copy of its template, placed, turned and scaled.
json prop(const json& j, int n, PropKinds& kinds) {
    const std::string where = "props item " + std::to_string(n);
    std::string kind;
    Pose p;
    std::map<std::string, float> given;
    float y = 0;  // metres up: a kicker on a deck
    const PropKinds::Kind* k = nullptr;
    if (j.is_object()) {
        if (!j.contains("prop") || !j["prop"].is_string()) throw SceneError(where + ": expected {\"prop\": \"kind\", \"at\": [x, z], ...}");
        kind = j["prop"].get<std::string>();
        k = &kinds.get(kind);
        if (!j.contains("at")) throw SceneError(where + ": needs 'at' [x, z]");
        p = read_pose(j["at"], 0, where + ": at");
        for (auto& [key, v] : j.items()) {
            if (key == "prop" || key == "at") continue;
            if (key == "heading") {
                p.heading = static_cast<float>(number_in(v, -360, 360, where + ": heading"));
                continue;
            }
            if (key == "y") {
                y = static_cast<float>(number_in(v, -100, 100, where + ": y"));
                continue;
            }
            if (!PropKinds::parameter(*k, key)) {
                std::string names = "heading, y";
                for (const auto& q : k->parameters) names += ", " + q.name;
                throw SceneError(where + ": a " + kind + " has no '" + key + "' (" + names + ")");
            }
            given[key] = static_cast<float>(number_in(v, min_size, max_size, where + ": " + key));
        }
    } else {
        if (!j.is_array() || j.empty() || !j[0].is_string()) throw SceneError(where + ": expected [\"kind\", x, z, ...]");
        kind = j[0].get<std::string>();
        k = &kinds.get(kind);
        std::vector<float> extra;
        p = read_pose(j, 1, where, &extra);
        if (extra.size() > k->parameters.size())
            throw SceneError(where + ": a " + kind + " takes " + std::to_string(k->parameters.size()) + " numbers after its heading");
        for (size_t a = 0; a < extra.size(); ++a) given[k->parameters[a].name] = extra[a];
    }
    // Every other one of a kind with an alternate look takes that look.
    const std::string look = !k->alternate.empty() && n % 2 ? k->alternate : kind;
    json o = placed(kind + std::to_string(n), p, y);
    o["template"] = "props/" + look;
    json scale = json::array();
    bool scaled = false;
    for (const json& s : k->scale) {
        float v = 1;
        if (s.is_number()) v = s.get<float>();
        else {
            const PropKinds::Parameter& q = *PropKinds::parameter(*k, s.get<std::string>());
            v = (given.count(q.name) ? given[q.name] : q.fallback) / q.unit;
        }
        scaled = scaled || v != 1;
        scale.push_back(v);
    }
    if (scaled) o["scale"] = std::move(scale);
    return o;
}

// Road pieces from point to point, rounded at the joints. (The world kit's Road ribbon takes
// over once the renderer draws it.)
json road(const std::vector<std::vector<Pose>>& lines, float width) {
    json parts = json::array();
    const json asphalt = colour(0.24f, 0.25f, 0.27f), line = colour(0.95f, 0.85f, 0.3f);
    for (size_t l = 0; l < lines.size(); ++l) {
        // A second piece of road (after a jump) names its parts apart.
        const std::string piece = l == 0 ? "" : std::to_string(l) + "_";
        const std::vector<Pose>& pts = lines[l];
        for (size_t k = 0; k < pts.size(); ++k) {
            parts.push_back(flat(shape("Joint" + piece + std::to_string(k), "cylinder", vec(pts[k].x, 0.02f, pts[k].z), vec(width, 0.02f, width), asphalt)));
            if (k + 1 == pts.size()) break;
            const Pose a = pts[k], b = pts[k + 1];
            const float len = std::hypot(b.x - a.x, b.z - a.z);
            const json rot = vec(0, heading_from(a, b), 0);
            parts.push_back(flat(shape("Part" + piece + std::to_string(k), "box", vec((a.x + b.x) * 0.5f, 0.025f, (a.z + b.z) * 0.5f),
                                       vec(width, 0.03f, len), asphalt, rot)));
            parts.push_back(flat(shape("Line" + piece + std::to_string(k), "box", vec((a.x + b.x) * 0.5f, 0.045f, (a.z + b.z) * 0.5f),
                                       vec(0.2f, 0.01f, std::max(0.0f, len - width)), line, rot)));
        }
    }
    return {{"name", "Road"}, {"children", std::move(parts)}};
}

// The record's "road": one line of points, or a list of lines (pieces with gaps between them,
// as across the water of a jump); each line has two points at least.
std::vector<std::vector<Pose>> road_lines(const json& road) {
    const bool pieces = road.is_array() && !road.empty() && road[0].is_array() && !road[0].empty() && road[0][0].is_array();
    if (pieces && road.size() > 100) throw SceneError("'road' has more than 100 pieces");
    std::vector<std::vector<Pose>> out;
    for (size_t l = 0; l < (pieces ? road.size() : 1); ++l) {
        const json& points = pieces ? road[l] : road;
        const std::string where = pieces ? "road piece " + std::to_string(l) : std::string("road");
        if (!points.is_array() || points.size() < 2) throw SceneError("'" + where + "' needs at least two points");
        if (points.size() > max_steps) throw SceneError("'" + where + "' has more than " + std::to_string(max_steps) + " points");
        std::vector<Pose> line;
        for (size_t k = 0; k < points.size(); ++k) line.push_back(read_pose(points[k], 0, where + " point " + std::to_string(k)));
        out.push_back(std::move(line));
    }
    return out;
}

// Whether the set's "towing" names level `index`.
bool tows(const json& file, int index) {
    for (const json& t : list_of(file, "towing", max_levels))
        if (t == index) return true;
    return false;
}

// A step of a route: ["kind", x, z(, heading, parameters...)] or {"step": "kind", "at": [x, z],
// "heading": h, "y": metres up (a deck, a dock), "speed": m/s for the autopilot, parameters...}.
struct Step {
    std::string kind;
    Pose pose;
    bool has_heading = false;
    float y = 0, speed = 0;
    std::map<std::string, float> params;
    float param(const std::string& key, float fallback) const {
        auto it = params.find(key);
        return it == params.end() ? fallback : it->second;
    }
};

// The parameters each kind of step takes, in the short form's order after the heading.
std::vector<std::string> step_parameters(const std::string& kind) {
    if (kind == "fit_bay" || kind == "reverse_bay") return {"width", "length", "bed", "ahead"};
    if (kind == "landing") return {"width", "length"};
    if (kind == "launch") return {"speed"};
    return {};
}

Step read_step(const json& s, const std::string& where) {
    Step st;
    if (s.is_object()) {
        if (!s.contains("step") || !s["step"].is_string()) throw SceneError(where + ": expected {\"step\": \"kind\", \"at\": [x, z], ...}");
        st.kind = s["step"].get<std::string>();
        if (!s.contains("at")) throw SceneError(where + ": needs 'at' [x, z]");
        st.pose = read_pose(s["at"], 0, where + ": at");
        st.has_heading = s["at"].size() > 2;
        const std::vector<std::string> names = step_parameters(st.kind);
        for (auto& [key, v] : s.items()) {
            if (key == "step" || key == "at") continue;
            if (key == "heading") {
                st.pose.heading = static_cast<float>(number_in(v, -360, 360, where + ": heading"));
                st.has_heading = true;
            } else if (key == "y") {
                st.y = static_cast<float>(number_in(v, -100, 100, where + ": y"));
            } else if (key == "speed" || std::find(names.begin(), names.end(), key) != names.end()) {
                st.params[key] = static_cast<float>(number_in(v, min_size, max_size, where + ": " + key));
            } else {
                throw SceneError(where + ": a '" + st.kind + "' step has no '" + key + "'");
            }
        }
    } else {
        if (!s.is_array() || s.empty() || !s[0].is_string()) throw SceneError(where + ": expected [\"kind\", x, z, ...]");
        st.kind = s[0].get<std::string>();
        std::vector<float> extra;
        st.pose = read_pose(s, 1, where, &extra);
        st.has_heading = s.size() >= 4;
        const std::vector<std::string> names = step_parameters(st.kind);
        for (size_t a = 0; a < extra.size() && a < names.size(); ++a) st.params[names[a]] = extra[a];
    }
    st.speed = st.param("speed", 0);
    return st;
}

// `o` raised `y` metres (a step on a deck or a dock).
json lifted(json o, float y) {
    if (y != 0) o["position"][1] = y;
    return o;
}

// A bay the truck must fit (ParkingBay), nose first or, for a reverse bay, tail first (the bay
// turns its open end towards where the truck's nose points once parked), at a dock with its bed
// `bed` metres up. `path` is its place from
// the set's root, for the marker that lights while the truck fits.
json fit_bay(const std::string& name, const std::string& path, Pose p, const Step& st, bool reverse, bool active,
             const std::string& towed) {
    const float w = st.param("width", 3.6f), l = st.param("length", 7.4f);
    if (reverse) p.heading += 180;
    json o = placed(name, p);
    o["tag"] = "Bus_Park";
    if (!active) o["active"] = false;
    json lines{{"type", "ParkingBay"}, {"width", w}, {"length", l}, {"facing", reverse ? -1 : 1}, {"marker", path + "/Fit"}};
    if (!towed.empty()) lines["also"] = towed;  // the towed car parks in the lines too
    // At a loading dock the bed must stand level with the dock: the lever's panel says how far off.
    if (const float bed = st.param("bed", 0); bed > 0) {
        lines["bed"] = bed;
        lines["gauge"] = "/LeverUI/Lever/Gauge#Text";
    }
    o["components"] = json::array({trigger(vec(w + 1, 3, l + 1), vec(0, 1.5f, 0)), std::move(lines)});
    json fit = flat(shape("Fit", "box", vec(0, 0.05f, 0), vec(w - 0.4f, 0.01f, l - 0.4f), colour(0.25f, 0.9f, 0.35f)));
    fit["active"] = false;
    // The model's lines stand 3.4 m apart and run 6.4 m.
    o["children"] = json::array({model("Model", "parking_bay", vec(w / 3.4f, 1, l / 6.4f)), std::move(fit)});
    return o;
}

// A landing zone after a jump: a counted pad across the way, tag "CheckPoints".
json landing(const std::string& name, Pose p, float width, float length, bool active) {
    json o = placed(name, p);
    o["tag"] = "CheckPoints";
    if (!active) o["active"] = false;
    // Low: a truck flying over the pad has not landed on it.
    o["components"] = json::array({trigger(vec(width, 2.2f, length), vec(0, 1.1f, 0))});
    json parts = json::array({flat(shape("Pad", "box", vec(0, 0.05f, 0), vec(width, 0.02f, length), colour(0.95f, 0.8f, 0.15f)))});
    for (int k = -1; k <= 1; ++k)  // stripes across, so the pad reads from the air
        parts.push_back(flat(shape("Stripe" + std::to_string(k + 1), "box", vec(0, 0.07f, float(k) * length * 0.3f),
                                   vec(width, 0.02f, length * 0.08f), colour(0.1f, 0.1f, 0.12f))));
    o["children"] = std::move(parts);
    return o;
}

json level_object(const json& rec, int index, const json& file, PropKinds& kinds) {
    if (!rec.is_object()) throw SceneError("a record must be an object");
    static const char* known[] = {"time", "start", "park", "road", "road_width", "route", "water",
                                  "fail", "props", "walk", "passengers", "note", "drivable_margin", "instructions"};
    for (auto& [k, v] : rec.items()) {
        bool ok = false;
        for (const char* n : known) ok = ok || k == n;
        if (!ok) throw SceneError("unknown key '" + k + "'");
    }
    if (!rec.contains("time") || !rec["time"].is_number_integer() || rec["time"].get<double>() <= 0 ||
        rec["time"].get<double>() > max_time)
        throw SceneError("'time' must be a whole number of seconds above 0, at most " + std::to_string(max_time));
    if (!rec.contains("start")) throw SceneError("needs a 'start' [x, z, heading]");
    if (list_of(rec, "route", max_steps).empty()) throw SceneError("needs a 'route' of steps");
    const float width = static_cast<float>(
        number_in(rec.value("road_width", file.value("road_width", json(10))), min_size, max_size, "'road_width'"));
    const Pose start = read_pose(rec["start"], 0, "start");

    json children = json::array();
    json start_obj = placed("Start", start, 1.0f);
    children.push_back(start_obj);

    json cps = json::array(), route = json::array(), open_bays = json::array();
    json course = json::array({json::array({start.x, start.z})});  // the route as a line, for the drivable area
    std::optional<Pose> park;
    Pose prev = start;
    int chain = 0;
    bool has_goal = false;
    float park_y = 0;
    std::string last_counted;
    for (size_t k = 0; k < rec["route"].size(); ++k) {
        const std::string where = "route step " + std::to_string(k);
        Step st = read_step(rec["route"][k], where);
        const std::string& kind = st.kind;
        Pose p = st.pose;
        if (!st.has_heading) p.heading = heading_from(prev, p);
        const std::string name = chain == 0 ? "P1" : "P" + std::to_string(chain + 1);
        const bool first = chain == 0;
        const size_t counted = cps.size();
        if (kind == "checkpoint") {
            cps.push_back(gate(name, "CheckPoints", p, width, first, "checkpoint_gate"));
        } else if (kind == "checkpoint2") {
            // The blue gate: the banner wears a blue band, so it reads apart from the orange ones.
            cps.push_back(gate(name, "CheckPoint2", p, width, first, "checkpoint_gate",
                               shape("Band", "box", vec(0, 4.1f, 0), vec(width + 0.6f, 1.0f, 0.5f), colour(0.15f, 0.6f, 0.95f))));
        } else if (kind == "end") {
            cps.push_back(gate(name, "EndPoint", p, width, first, "finish_marker"));
        } else if (kind == "bay") {
            cps.push_back(bay(name, p, first));
        } else if (kind == "fit_bay" || kind == "reverse_bay") {
            const std::string level = "Level" + std::to_string(index);
            cps.push_back(fit_bay(name, level + "/CheckPoints/" + name, p, st, kind == "reverse_bay", first,
                                  tows(file, index) ? level + "/TowedCar" : ""));
        } else if (kind == "landing") {
            cps.push_back(landing(name, p, st.param("width", width), st.param("length", 10), first));
        } else if (kind == "finish") {
            cps.push_back(finish_marker(name, p, first));
        } else if (kind == "goal") {
            if (has_goal) throw SceneError(where + ": a level has one goal");
            children.push_back(lifted(goal(p, width), st.y));
            has_goal = true;
        } else if (kind == "open_bay") {
            open_bays.push_back(lifted(bay("OpenBay" + std::to_string(k), p, true), st.y));
        } else if (kind != "via" && kind != "back" && kind != "launch" && kind != "lever") {
            throw SceneError(where + ": unknown step '" + kind +
                             "' (via, back, launch, lever, checkpoint, checkpoint2, bay, fit_bay, reverse_bay, open_bay, landing, end, "
                             "finish, goal)");
        }
        if (cps.size() > counted) {
            cps.back() = lifted(std::move(cps.back()), st.y);
            last_counted = kind;
            ++chain;
        }
        // Where the truck stops in a bay: its centre, or `ahead` metres on from it (a truck that
        // tows stops at the front, so the car it pulls stands in the bay behind it).
        Pose stop = p;
        if (const float ahead = st.param("ahead", 0); ahead > 0) {
            stop.x += ahead * std::sin(p.heading * deg);
            stop.z += ahead * std::cos(p.heading * deg);
        }
        if (kind == "bay" || kind == "fit_bay" || kind == "reverse_bay") {
            park = stop;
            park_y = st.y;
        }
        // A bay's step faces the way the truck moves going in (tail first into a reverse bay).
        Pose way = stop;
        if (kind == "reverse_bay") way.heading += 180;
        json w = placed(kind, way, st.y);
        if (st.speed > 0) w["components"] = json::array({{{"type", "RouteHint"}, {"speed", st.speed}}});
        route.push_back(std::move(w));
        course.push_back(json::array({p.x, p.z}));
        prev = p;
    }
    // A level that ends in a bay the truck must fit is complete once the truck is parked there.
    if (last_counted == "fit_bay" || last_counted == "reverse_bay")
        children.push_back({{"name", "Parked"}, {"components", json::array({{{"type", "ParkedEnds"}}})}});
    if (chain == 0 && !has_goal) throw SceneError("the route has no checkpoint, bay, end, finish or goal");
    children.push_back({{"name", "CheckPoints"}, {"children", std::move(cps)}});
    if (!open_bays.empty()) children.push_back({{"name", "OpenBays"}, {"children", std::move(open_bays)}});
    if (rec.contains("park")) park = read_pose(rec["park"], 0, "park");
    children.push_back(placed("Park", park.value_or(start), park_y + 1.0f));
    std::vector<std::vector<Pose>> roads;
    if (rec.contains("road")) {
        if (!rec["road"].is_array()) throw SceneError("'road' must be a list");
        roads = road_lines(rec["road"]);
        children.push_back(road(roads, width));
    }
    // Water the checkpoint controller fails on ("Water"), and the timed drive's fail zones
    // ("Fail"), which read as water beside the road too.
    for (const auto& [key, tag, group] : {std::tuple{"water", "Water", "Water"}, std::tuple{"fail", "Fail", "FailZones"}}) {
        if (!rec.contains(key)) continue;
        json pools = json::array();
        for (size_t k = 0; k < list_of(rec, key, max_items).size(); ++k) {
            const std::string where = std::string(key) + " item " + std::to_string(k);
            std::vector<float> size;
            const Pose p = read_pose(rec[key][k], 0, where, &size);
            if (size.size() < 2) throw SceneError(where + ": expected [x, z, heading, width, length]");
            json w = placed("Pool" + std::to_string(k), p);
            w["tag"] = tag;
            w["components"] = json::array({trigger(vec(size[0], 1.6f, size[1]), vec(0, 0.2f, 0))});
            // A sandy bank round the water, in four strips: a slab under the whole pool would be
            // drawn and hidden again wherever the water lies on it.
            const float bank = 0.75f, hx = size[0] * 0.5f + bank * 0.5f, hz = size[1] * 0.5f + bank * 0.5f;
            json parts = json::array({flat(shape("Surface", "box", vec(0, 0.04f, 0), vec(size[0], 0.02f, size[1]), colour(0.12f, 0.45f, 0.75f)))});
            const struct {
                const char* name;
                float x, z, width, length;
            } strips[] = {{"BankNear", 0, -hz, size[0] + 2 * bank, bank}, {"BankFar", 0, hz, size[0] + 2 * bank, bank},
                          {"BankLeft", -hx, 0, bank, size[1]}, {"BankRight", hx, 0, bank, size[1]}};
            for (const auto& s : strips)
                parts.push_back(flat(shape(s.name, "box", vec(s.x, 0.015f, s.z), vec(s.width, 0.02f, s.length), colour(0.78f, 0.7f, 0.5f))));
            w["children"] = std::move(parts);
            pools.push_back(std::move(w));
        }
        children.push_back({{"name", group}, {"children", std::move(pools)}});
    }
    if (rec.contains("props")) {
        json props = json::array();
        for (size_t k = 0; k < list_of(rec, "props", max_items).size(); ++k) props.push_back(prop(rec["props"][k], int(k), kinds));
        children.push_back({{"name", "Props"}, {"children", std::move(props)}});
    }
    if (rec.contains("walk")) {
        // The on-foot segment: once parked the driver gets out and walks to this spot.
        const Pose p = read_pose(rec["walk"], 0, "walk");
        json spot = placed("ThirdCheck", p);
        spot["tag"] = "ThirdCheck";
        spot["components"] = json::array({trigger(vec(2.4f, 3, 2.4f), vec(0, 1.5f, 0))});
        // The marker the walker's arrow points at: a ring on the ground and an arrow above it
        // pointing down, bobbing.
        json marker{{"name", "Cylinder"},
                    {"children", json::array({shape("Ring", "cylinder", vec(0, 0.02f, 0), vec(2.4f, 0.02f, 2.4f), colour(1, 0.8f, 0.15f)),
                                              model("Pointer", "arrow", vec(1.4f, 1.4f, 1.4f), vec(0, 2.2f, 0), vec(90, 0, 0))})},
                    {"components", json::array({{{"type", "Animator"}, {"bob_height", 0.25f}, {"bob_cycles_per_second", 0.8f}}})}};
        spot["children"] = json::array({std::move(marker)});
        children.push_back(std::move(spot));
        route.push_back(placed("walk", p));
        children.push_back({{"name", "OnFoot"},
                            {"components", json::array({{{"type", "ParkedSwitch"},
                                                         {"show", json::array({"/Driver", "/OnFootUI"})},
                                                         {"hide", json::array({"/DriveUI"})},
                                                         {"driver", "/Driver"}}})}});
    }
    if (rec.contains("passengers")) {
        json figures = json::array(), refs = json::array();
        for (size_t k = 0; k < list_of(rec, "passengers", max_passengers).size(); ++k) {
            const Pose p = read_pose(rec["passengers"][k], 0, "passenger " + std::to_string(k));
            const std::string n = "Passenger" + std::to_string(k);
            json f = placed(n, p, 0.05f);
            f["template"] = k % 2 ? "passenger_b" : "passenger";
            figures.push_back(std::move(f));
            refs.push_back("Level" + std::to_string(index) + "/Passengers/" + n);  // from the set's root
        }
        children.push_back({{"name", "Passengers"}, {"children", std::move(figures)}});
        children.push_back({{"name", "Boarding"}, {"components", json::array({{{"type", "Boarding"}, {"passengers", refs}}})}});
    }
    if (tows(file, index)) children.push_back({{"name", "TowedCar"}, {"template", "towed_car"}, {"active", false}});
    children.push_back({{"name", "Route"}, {"children", std::move(route)}});

    // Where the truck may go: the road and the route with a margin round them.
    json paths = json::array({std::move(course)});
    for (const std::vector<Pose>& r : roads) {
        json line = json::array();
        for (const Pose& p : r) line.push_back(json::array({p.x, p.z}));
        paths.push_back(std::move(line));
    }
    const float margin = static_cast<float>(
        number_in(rec.value("drivable_margin", file.value("drivable_margin", json(50))), min_size, max_size, "'drivable_margin'"));

    json info{{"type", "LevelInfo"}, {"index", index}, {"time", rec["time"]}};
    const json& text = rec.contains("instructions") ? rec["instructions"] : file.value("instructions", json());
    if (!text.is_null()) {
        if (!text.is_string() || text.get<std::string>().size() > 200) throw SceneError("'instructions' must be a text of at most 200 characters");
        info["instructions"] = text;
    }
    return {{"name", "Level" + std::to_string(index)},
            {"active", false},
            {"components", json::array({std::move(info),
                                        {{"type", "DrivableArea"}, {"paths", std::move(paths)}, {"margin", margin}}})},
            {"children", std::move(children)}};
}

}  // namespace

json level_set_objects(const std::string& path, const std::string& props_dir) {
    std::string text;
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) > max_file_bytes && !ec)
        throw SceneError("level set " + path + " is larger than " + std::to_string(max_file_bytes >> 20) + " MB");
    if (!engine::read_text_file(path, text)) throw SceneError("level set " + path + " cannot be read");
    json file = json::parse(text, nullptr, false, true);  // comments allowed: designers explain choices
    if (file.is_discarded() || !file.is_object()) throw SceneError("level set " + path + " is not a JSON object");
    if (!file.contains("levels") || !file["levels"].is_array()) throw SceneError("level set " + path + " has no 'levels' list");
    try {
        const std::size_t count = list_of(file, "levels", max_levels).size();
        if (count == 0) throw SceneError("the 'levels' list is empty");
        for (const json& t : list_of(file, "towing", max_levels))
            if (!t.is_number_integer() || t.get<double>() < 0 || t.get<double>() >= static_cast<double>(count))
                throw SceneError("'towing' names level " + t.dump() + "; the levels are 0 to " + std::to_string(count - 1));
    } catch (const SceneError& e) {
        throw SceneError("level set " + path + ": " + e.what());
    }
    json out = json::array();
    const std::string set = std::filesystem::path(path).stem().string();  // the set's name keys its best times
    PropKinds kinds(props_dir);
    for (size_t k = 0; k < file["levels"].size(); ++k) {
        try {
            out.push_back(level_object(file["levels"][k], int(k), file, kinds));
            out.back()["components"][0]["set"] = set;  // the LevelInfo
        } catch (const SceneError& e) {
            throw SceneError(path + ": level " + std::to_string(k) + ": " + e.what());
        }
    }
    return out;
}

json generate_level_set(const std::string& assets_dir, const json& value) {
    if (!value.is_string()) throw SceneError("expected the name of a level set file, got " + engine::json_kind(value));
    const std::string name = value.get<std::string>();
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos)
        throw SceneError("bad level set name '" + name + "'");
    return level_set_objects(assets_dir + "/levels/" + name + ".json", assets_dir + "/templates/props");
}

void LevelTable::reflect(engine::TypeBuilder<LevelTable> t) { t.name("LevelTable"); }

void LevelTable::awake() {
    std::vector<engine::Ref<engine::Object>> levels, starts, parks, cars;
    std::vector<int> times, towing;
    std::vector<std::string> texts;
    std::string set;
    for (engine::Object* child : object().children()) {
        auto* info = child->get_component<LevelInfo>();
        if (!info) continue;
        levels.push_back(child->ref());
        times.push_back(info->time);
        texts.push_back(info->instructions);
        set = info->set;
        starts.push_back(child->find_child("Start") ? child->find_child("Start")->ref() : engine::Ref<engine::Object>());
        parks.push_back(child->find_child("Park") ? child->find_child("Park")->ref() : engine::Ref<engine::Object>());
        if (engine::Object* car = child->find_child("TowedCar")) {
            cars.push_back(car->ref());
            towing.push_back(info->index);
        }
    }
    int filled = 0;
    for (engine::Object* root : engine().root_objects()) {
        for (GamePlay* gp : root->get_components_in_children<GamePlay>(true)) {
            gp->Level = levels;
            gp->SetLevelTime = times;
            gp->PlayerStartingPoint = starts;
            gp->TruckSetPos = parks;
            gp->JoinCars = cars;
            gp->Towing = towing;
            gp->Instructions = texts;
            gp->level_set = set;
            ++filled;
        }
        for (GamePlay1* gp : root->get_components_in_children<GamePlay1>(true)) {
            gp->Level = levels;
            gp->SetLevelTime = times;
            gp->PlayerStartingPoint = starts;
            gp->level_set = set;
            ++filled;
        }
    }
    if (filled == 0) engine::log_error("LevelTable: no level controller in the scene to give the levels to");
}

void LevelInfo::reflect(engine::TypeBuilder<LevelInfo> t) {
    t.name("LevelInfo")
        .field("index", &LevelInfo::index)
        .field("time", &LevelInfo::time)
        .field("instructions", &LevelInfo::instructions)
        .field("set", &LevelInfo::set);
}
