/*
 * Turns a JSON document into an SdkConfig and answers lookups on the result. from_file reads the
 * bytes and hands them to from_json_text, which starts from a default SdkConfig and lays the
 * document's values over it through tables that pair a key with a member. Order matters there: the
 * general behaviours are read first, because the per-unit entries start as copies of them. A
 * failure while parsing is thrown and becomes one error text at the end. behaviour_for then picks
 * the scripted answer for a given request.
 */
#include "kits/ads_sdk/config.h"

#include <fstream>
#include <sstream>
#include <type_traits>
#include <variant>

#include <nlohmann/json.hpp>

namespace ads_sdk {

namespace test_units {
bool is_test_unit(const std::string& unit) {
    for (const char* u : {interstitial, banner, rewarded, rewarded_interstitial, app_open})
        if (unit == u) return true;
    return false;
}
}  // namespace test_units

const char* to_string(AdPosition p) {
    switch (p) {
        case AdPosition::top: return "top";
        case AdPosition::bottom: return "bottom";
        case AdPosition::top_left: return "top_left";
        case AdPosition::top_right: return "top_right";
        case AdPosition::bottom_left: return "bottom_left";
        case AdPosition::bottom_right: return "bottom_right";
        case AdPosition::center: return "center";
    }
    return "?";
}

const char* to_string(AdSizeKind k) {
    switch (k) {
        case AdSizeKind::banner: return "banner";
        case AdSizeKind::medium_rectangle: return "medium_rectangle";
        case AdSizeKind::anchored_adaptive: return "anchored_adaptive";
    }
    return "?";
}

// The height is an eighth of the width in whole pixels, kept within 50 to 90: 320 gives 40, raised
// to 50; 600 gives 75; 1280 gives 160, cut to 90. A zero or negative width counts as 320.
AdSize AdSize::anchored_adaptive(int screen_width) {
    int w = screen_width > 0 ? screen_width : 320;
    int h = w / 8;
    if (h < 50) h = 50;
    if (h > 90) h = 90;
    return {AdSizeKind::anchored_adaptive, w, h};
}

// An index past the end of the list is held at the last entry: with two entries, indexes 1 and 5
// both give the second. A unit with no list, or an empty one, falls back to the test-unit or
// default behaviour, so size() - 1 is never taken on an empty list.
UnitBehaviour SdkConfig::behaviour_for(const std::string& unit, std::size_t index) const {
    auto it = units.find(unit);
    if (it != units.end() && !it->second.empty())
        return it->second[index < it->second.size() ? index : it->second.size() - 1];
    return test_units::is_test_unit(unit) ? test_unit_behaviour : default_behaviour;
}

namespace {

using nlohmann::json;

// One key of a configuration object and the member it sets; a key left out keeps the member.
template <class S>
struct Field {
    const char* key;
    // The variant lets one table mix members of four types; a member of another type needs a new
    // alternative here.
    std::variant<bool S::*, int S::*, double S::*, std::string S::*> member;
};

// The visit recovers the member's type, and get converts the JSON value to it. A value of an
// incompatible type throws, which from_json_text turns into its error result.
template <class S, std::size_t N>
void read_fields(const json& j, S& out, const Field<S> (&fields)[N]) {
    for (const Field<S>& f : fields)
        if (j.contains(f.key))
            std::visit([&](auto m) { out.*m = j.at(f.key).template get<std::remove_reference_t<decltype(out.*m)>>(); }, f.member);
}

constexpr Field<UnitBehaviour> behaviour_fields[] = {
    {"fill", &UnitBehaviour::fill},
    {"error_code", &UnitBehaviour::error_code},
    {"error", &UnitBehaviour::error},
    {"latency", &UnitBehaviour::latency},
    {"reward", &UnitBehaviour::reward},
    {"fail_to_show", &UnitBehaviour::fail_to_show},
    {"show_error", &UnitBehaviour::show_error},
};

constexpr Field<SdkConfig> sdk_fields[] = {
    {"init_latency", &SdkConfig::init_latency},
    {"show_latency", &SdkConfig::show_latency},
    {"reward_after", &SdkConfig::reward_after},
    {"auto_close_after", &SdkConfig::auto_close_after},
    {"banner_click_return_after", &SdkConfig::banner_click_return_after},
    {"screen_width", &SdkConfig::screen_width},
};

constexpr Field<ConsentConfig> consent_fields[] = {
    {"in_eea", &ConsentConfig::in_eea},
    {"device_id", &ConsentConfig::device_id},
    {"form_available", &ConsentConfig::form_available},
    {"update_error", &ConsentConfig::update_error},
    {"load_error", &ConsentConfig::load_error},
    {"show_error", &ConsentConfig::show_error},
    {"dismissals_until_obtained", &ConsentConfig::dismissals_until_obtained},
    {"latency", &ConsentConfig::latency},
    {"auto_dismiss_after", &ConsentConfig::auto_dismiss_after},
};

// Taken by value, b is the layer underneath: keys missing from j keep what the caller passed in.
UnitBehaviour parse_behaviour(const json& j, UnitBehaviour b) {
    if (!j.is_object()) throw std::runtime_error("a unit behaviour must be an object");
    read_fields(j, b, behaviour_fields);
    if (b.latency < 0) throw std::runtime_error("latency must not be negative");
    return b;
}

}  // namespace

std::optional<SdkConfig> SdkConfig::from_json_text(const std::string& text, std::string* error) {
    try {
        json j = json::parse(text);
        if (!j.is_object()) throw std::runtime_error("the configuration must be an object");
        SdkConfig c;
        read_fields(j, c, sdk_fields);
        // Read before "default" and "test_units" so that either can override it: a top-level
        // latency of 1 with 0.5 under "default" leaves 0.5 for default units and 1 for test units.
        if (j.contains("latency")) {
            double l = j.at("latency").get<double>();
            c.test_unit_behaviour.latency = l;
            c.default_behaviour.latency = l;
        }
        if (j.contains("default")) c.default_behaviour = parse_behaviour(j["default"], c.default_behaviour);
        if (j.contains("test_units"))
            c.test_unit_behaviour = parse_behaviour(j["test_units"], c.test_unit_behaviour);
        if (j.contains("adapters")) {
            for (const auto& a : j["adapters"]) {
                AdapterStatus s;
                s.state = a.value("ready", true) ? AdapterState::ready : AdapterState::not_ready;
                s.description = a.value("description", std::string(s.state == AdapterState::ready ? "Ready" : "Timeout"));
                s.latency_ms = a.value("latency_ms", 0);
                // class_name is the one required key, as at() throws without it. A repeated name
                // overwrites the earlier entry.
                c.adapters[a.at("class_name").get<std::string>()] = s;
            }
        }
        if (j.contains("units")) {
            for (const auto& [unit, v] : j["units"].items()) {
                // Copied only after both general behaviours are final, so a listed unit inherits
                // their latency and error texts. Every entry of a list starts from this same base,
                // not from the entry before it.
                UnitBehaviour base = test_units::is_test_unit(unit) ? c.test_unit_behaviour : c.default_behaviour;
                base.fill = true;  // a listed unit fills unless it says otherwise
                std::vector<UnitBehaviour> seq;
                if (v.is_array()) {
                    for (const auto& e : v) seq.push_back(parse_behaviour(e, base));
                } else {
                    seq.push_back(parse_behaviour(v, base));
                }
                if (seq.empty()) throw std::runtime_error("unit " + unit + " has an empty list");
                c.units[unit] = std::move(seq);
            }
        }
        if (j.contains("consent")) read_fields(j["consent"], c.consent, consent_fields);
        return c;
    } catch (const std::exception& e) {
        // The half-filled configuration is dropped, so a caller gets a complete one or none. A
        // null error pointer is accepted.
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::optional<SdkConfig> SdkConfig::from_file(const std::string& path, std::string* error) {
    // Binary mode passes the bytes to the parser without line-end translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return from_json_text(ss.str(), error);
}

}  // namespace ads_sdk
