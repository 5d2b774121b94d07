/*
 * Finds the asset folder by testing candidates for a scenes subfolder. A requested folder is the
 * sole candidate when given; otherwise two places relative to the executable are tried in order.
 */
#include "engine/core/paths.h"

#include <filesystem>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

std::string executable_dir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::optional<std::string> locate_assets(const std::string& requested, std::vector<std::string>* looked_in) {
    auto holds_scenes = [looked_in](const fs::path& dir) {
        if (looked_in) looked_in->push_back(dir.string());
        std::error_code ec;
        // The error_code form gives false for a missing or unreadable folder instead of throwing.
        return fs::is_directory(dir / "scenes", ec);
    };
    if (!requested.empty()) {
        if (holds_scenes(requested)) return fs::absolute(requested).lexically_normal().string();
        return std::nullopt;
    }
    const std::string exe = executable_dir();
    if (exe.empty()) return std::nullopt;
    for (fs::path dir : {fs::path(exe) / "assets", fs::path(exe) / ".." / "share" / "pickup" / "assets"})
        if (holds_scenes(dir)) return dir.lexically_normal().string();
    return std::nullopt;
}

}  // namespace engine
