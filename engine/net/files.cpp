/*
 * Builds data folder paths and reads or replaces whole files in them. Text and byte writes share
 * one route: a temporary file is filled, flushed, closed, given its permissions and renamed over
 * the target.
 */
#include "engine/net/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/core/read_file.h"

namespace engine::net {

std::string default_data_dir(std::string_view app_name) {
    const std::string app(app_name);
    // A relative XDG_DATA_HOME is ignored and HOME is tried next.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return join_path(xdg, app);
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        return join_path(join_path(home, ".local/share"), app);
    }
    return app + "-data";
}

bool ensure_dir(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // The check on the folder itself decides, so a creation error is not looked at separately.
    return std::filesystem::is_directory(path, ec);
}

std::string join_path(std::string_view dir, std::string_view name) {
    std::string out(dir);
    // "a" and "a/" both join with "b" as "a/b"; an empty dir gives just "b".
    if (!out.empty() && out.back() != '/') out.push_back('/');
    out.append(name);
    return out;
}

bool file_exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool delete_file(const std::string& path) {
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

std::optional<std::string> read_text(const std::string& path) { return read_file(path); }

std::optional<std::vector<std::uint8_t>> read_bytes(const std::string& path) {
    auto text = read_file(path);
    if (!text) return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

namespace {

bool write_all(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // A signal arrived before anything was written, so the same bytes are tried again.
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than asked: if 4 of 10 go out, the loop continues with the
        // other 6.
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool write_bytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    // mkstemp gives a name no other writer (another handler, another thread) can share.
    std::string temp = path + ".tmp.XXXXXX";
    // Fills in the X characters in place, so temp holds the real name from here on.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    // Flushed before the rename, so the final name does not come to point at data still waiting to
    // reach the disk.
    bool ok = write_all(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    // close stands first so the descriptor is released even when writing failed.
    ok = (::close(fd) == 0) && ok;
    // mkstemp creates 0600; data files get the usual permissions.
    ok = ok && ::chmod(temp.c_str(), 0644) == 0;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool write_text(const std::string& path, std::string_view text) {
    return write_bytes(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

}  // namespace engine::net
