// Where the game's shipped files are: a folder given by the player, or one found beside the
// executable, so a moved or installed build works as well as the build tree.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The folder of the running executable ("" when the system does not say).
std::string executable_dir();

// `requested` when it is given and holds scenes; otherwise the first of
// <exe dir>/assets and <exe dir>/../share/pickup/assets that does. `looked_in` lists what was
// tried, for the error a caller shows when nothing is found.
std::optional<std::string> locate_assets(const std::string& requested, std::vector<std::string>* looked_in = nullptr);

}  // namespace engine
