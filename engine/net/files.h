// Whole-file reading and writing in the persistent data folder.
// Writes replace the file atomically (temporary file in the same folder, flushed, then
// renamed over the old one), so a crash leaves either the old or the new content, never half.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::net {

// The default data folder for an app: $XDG_DATA_HOME/<app>, else $HOME/.local/share/<app>,
// else ./<app>-data.
std::string default_data_dir(std::string_view app_name);

// Creates the folder and its parents; true when it exists afterwards.
bool ensure_dir(const std::string& path);

std::string join_path(std::string_view dir, std::string_view name);

bool file_exists(const std::string& path);
// True when the file is gone afterwards (also when it never existed).
bool delete_file(const std::string& path);

std::optional<std::string> read_text(const std::string& path);
std::optional<std::vector<std::uint8_t>> read_bytes(const std::string& path);

// Atomic replace; false (and the old file untouched) when any step fails.
bool write_text(const std::string& path, std::string_view text);
bool write_bytes(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace engine::net
