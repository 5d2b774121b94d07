// Reads the promotion descriptor's JSON text.
//
//   {"Version": 3 | "3", "AppsList-Android": [{"AppTitle", "IconUrl", "Id"}, ...]}
//
// "Version" that is missing or not a whole number fitting an int reads 0. A missing list
// reads as empty; a list that is present but not an array, malformed JSON, or a top level
// that is not an object makes the whole text invalid.
#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "promo/app_item.h"

namespace promo {

inline constexpr const char* KEY_VERSION = "Version";
inline constexpr const char* KEY_APPLIST = "AppsList";
inline constexpr const char* KEY_IOS = "-iOS";
inline constexpr const char* KEY_ANDROID = "-Android";

// A node read as text: strings as they are, numbers and booleans as their JSON text,
// anything else (null, objects, arrays, absent) as empty.
std::string node_text(const nlohmann::json* node);
// "Version" read as an integer (see above).
int node_version(const nlohmann::json* node);

AppItem parse_item(const nlohmann::json& node);
// None when the text is invalid.
std::optional<PromoDescriptor> parse_descriptor(std::string_view json);

}  // namespace promo
