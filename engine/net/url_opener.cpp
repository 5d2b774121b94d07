#include "engine/net/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>

#include "engine/net/web_client.h"

extern char** environ;

namespace engine::net {

bool is_openable_url(std::string_view url) {
    const std::string scheme = url_scheme(url);
    if (scheme != "http" && scheme != "https") return false;
    if (url.size() <= scheme.size() + 3 || url.substr(scheme.size(), 3) != "://") return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

UrlOpener::~UrlOpener() { reap(); }

void UrlOpener::reap() {
    // xdg-open returns quickly; collect the ones that finished so none stays a zombie.
    std::erase_if(children_, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

bool UrlOpener::open(const std::string& url) {
    reap();
    if (!is_openable_url(url)) return false;
    opened_.push_back(url);
    if (mode_ == OpenMode::record_only) return true;
    // posix_spawnp rather than fork: safe in a process that runs other threads.
    std::string program = program_;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    children_.push_back(pid);
    return true;
}

}  // namespace engine::net
