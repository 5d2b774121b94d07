// pickup: the game. With a display it opens a window; with --headless (or no display) it runs
// on a simulated clock without drawing.
#include <cstdio>
#include <string>
#include <vector>

#include "app/game.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Options options;
    std::string error;
    if (!parse_options(args, options, error)) {
        std::fprintf(stderr, "pickup: %s\n%s", error.c_str(), usage_text());
        return 2;
    }
    if (options.help) {
        std::fputs(usage_text(), stdout);
        return 0;
    }
    Game game;
    if (!game.init(options, error)) {
        std::fprintf(stderr, "pickup: %s\n", error.c_str());
        return 2;
    }
    return game.run();
}
