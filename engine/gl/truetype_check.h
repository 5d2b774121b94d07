// A check of a TrueType font file before ImGui bakes it. ImGui reads fonts with stb_truetype,
// which trusts every offset, count and glyph index in the file and asserts on what it does not
// know: a damaged file crashes it (or aborts in ImGui's atlas build) instead of being refused.
// The check walks what stb_truetype will read, as it reads it: the table directory, the tables
// it needs, the character map it picks, the glyph index, the metrics and every glyph outline.
//
// Fonts with TrueType outlines only (the "glyf" table); OpenType CFF and collections are refused.
#pragma once
#include <string>
#include <string_view>

namespace engine {

// Why the font in `data` cannot be read safely ("table 'glyf' runs past the end of the file"),
// or "" when it can.
std::string truetype_problem(std::string_view data);

}  // namespace engine
