// Opens an address in the system's browser or store app.
// The address is handed to xdg-open as one argument of a spawned process, never through a
// shell, and only http/https addresses are accepted, so no address can become a command or
// an option. The record-only mode (tests, headless runs) keeps the addresses and opens nothing.
#pragma once
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace engine::net {

enum class OpenMode { system, record_only };

// True for an http(s) address without spaces or control characters.
bool is_openable_url(std::string_view url);

class UrlOpener {
public:
    explicit UrlOpener(OpenMode mode = OpenMode::record_only, std::string program = "xdg-open")
        : mode_(mode), program_(std::move(program)) {}
    ~UrlOpener();
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;

    OpenMode mode() const { return mode_; }
    void set_mode(OpenMode mode) { mode_ = mode; }

    // False when the address is refused or the program could not be started.
    bool open(const std::string& url);
    // Every accepted address, in order (both modes).
    const std::vector<std::string>& opened() const { return opened_; }

private:
    void reap();

    OpenMode mode_;
    std::string program_;
    std::vector<std::string> opened_;
    std::vector<pid_t> children_;
};

}  // namespace engine::net
