// A whole file read in one go (its size first, then one read), for the loaders of shipped and
// saved files alike; byte by byte, a megabyte took milliseconds.
#pragma once
#include <optional>
#include <string>

namespace engine {

// The file's bytes; nullopt when it cannot be opened or read.
std::optional<std::string> read_file(const std::string& path);

}  // namespace engine
