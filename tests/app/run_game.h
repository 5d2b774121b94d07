// Runs the game binary with `args`, returning its exit status (-1 when it did not exit) and
// its standard output and error in `out`.
#pragma once
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

inline int run_game(const std::string& args, std::string& out) {
    std::string cmd = std::string(PICKUP_BINARY) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf{};
    out.clear();
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
