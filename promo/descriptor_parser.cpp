/*
 * Turns descriptor text into a PromoDescriptor. parse_descriptor() checks the outer shape and
 * rejects the text if that is wrong. Below that, member() gives null for what is absent, and the
 * node readers turn null or an unusable value into empty text or 0, so one bad entry does not cost
 * the rest.
 */
#include "promo/descriptor_parser.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace promo {

namespace {

// A non-object gives null too, so parse_item() on a stray number yields an item with empty fields.
const nlohmann::json* member(const nlohmann::json& object, const std::string& key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

}  // namespace

std::string node_text(const nlohmann::json* node) {
    if (node == nullptr) return {};
    if (node->is_string()) return node->get<std::string>();
    if (node->is_number() || node->is_boolean()) return node->dump();
    return {};
}

int node_version(const nlohmann::json* node) {
    if (node == nullptr) return 0;
    constexpr auto lo = std::numeric_limits<int>::min();
    constexpr auto hi = std::numeric_limits<int>::max();
    if (node->is_number_integer()) {
        // Compared as unsigned, since a value above the int64 range would not survive being read
        // as signed.
        if (node->is_number_unsigned()) {
            const auto v = node->get<std::uint64_t>();
            return v <= static_cast<std::uint64_t>(hi) ? static_cast<int>(v) : 0;
        }
        const auto v = node->get<std::int64_t>();
        return (v >= lo && v <= hi) ? static_cast<int>(v) : 0;
    }
    if (node->is_number_float()) {
        const double d = node->get<double>();
        // 3.0 reads as 3 and 3.5 as 0. The range test must come before the cast, which is
        // undefined for a value that does not fit.
        if (std::isfinite(d) && d == std::floor(d) && d >= lo && d <= hi) return static_cast<int>(d);
        return 0;
    }
    if (node->is_string()) {
        const std::string& s = node->get_ref<const std::string&>();
        int v = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // The whole string must be consumed: "3" gives 3, while "3a" and " 3" give 0.
        return (ec == std::errc() && end == s.data() + s.size()) ? v : 0;
    }
    return 0;
}

AppItem parse_item(const nlohmann::json& node) {
    AppItem item;
    item.AppTitle = node_text(member(node, "AppTitle"));
    item.IconUrl = node_text(member(node, "IconUrl"));
    item.Id = node_text(member(node, "Id"));
    return item;
}

std::optional<PromoDescriptor> parse_descriptor(std::string_view json) {
    // Parsed without exceptions: a malformed descriptor is an ordinary outcome here.
    nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;
    PromoDescriptor desc;
    desc.Version = node_version(member(root, KEY_VERSION));
    const nlohmann::json* list = member(root, std::string(KEY_APPLIST) + KEY_ANDROID);
    if (list != nullptr) {
        if (!list->is_array()) return std::nullopt;
        // Each element takes a slot, even an unusable one, so AppsCount equals Items.size() and
        // positions match the JSON list.
        desc.AppsCount = static_cast<int>(list->size());
        desc.Items.reserve(list->size());
        for (const auto& element : *list) desc.Items.push_back(parse_item(element));
    }
    return desc;
}

}  // namespace promo
