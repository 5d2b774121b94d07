// scene_format: reads scene files and prints them in the house style (defaults left out,
// vectors on one line, layout presets), or rewrites them in place with --write. Objects are
// built but never played: no component hook runs.
//
//   scene_format [--assets DIR] [--write] FILE...
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/game.h"
#include "engine/core/engine.h"
#include "engine/core/paths.h"
#include "engine/scenes/scene_loader.h"
#include "engine/scenes/scene_writer.h"

using namespace engine;

int main(int argc, char** argv) {
    std::string assets;
    bool write = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // As the last argument, "--assets" has no value to take, so it falls through to the '-'
        // branch and ends in the usage text.
        if (a == "--assets" && i + 1 < argc) assets = argv[++i];
        else if (a == "--write") write = true;
        else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "usage: scene_format [--assets DIR] [--write] FILE...\n");
            return 2;
        } else files.push_back(a);
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: scene_format [--assets DIR] [--write] FILE...\n");
        return 2;
    }
    std::optional<std::string> dir = locate_assets(assets, nullptr);
    if (!dir) {
        std::fprintf(stderr, "scene_format: cannot find the assets folder; give it with --assets DIR\n");
        return 2;
    }
    Registry registry;
    register_all_types(registry);
    JsonSceneLoader loader(registry, *dir);
    configure_loader(loader, *dir);
    // Exit status: 0 when every file went through, 1 when at least one failed though the others
    // were still handled, 2 for bad arguments or no assets folder.
    int status = 0;
    for (const std::string& file : files) {
        // Each file gets its own engine, so objects staged from one file can't mix with the next
        // one's; the registry and loader are shared.
        Engine engine;
        engine.set_assets_dir(*dir);
        std::string text, error;
        std::vector<Object*> roots;
        if (!read_text_file(file, text)) {
            std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
            status = 1;
            continue;
        }
        if (!loader.stage_text(engine, text, file, roots, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            status = 1;
            continue;
        }
        try {
            SceneWriter writer(registry, &engine);
            // The whole text is built before the file is opened. Opening truncates it, so a
            // SceneError thrown while building leaves the old contents in place.
            std::string out = writer.text(writer.scene(JsonSceneLoader::scene_name_of(file), roots));
            if (write) {
                std::ofstream f(file, std::ios::binary | std::ios::trunc);
                f << out;
                if (!f) throw SceneError("cannot be written");
            } else {
                std::fputs(out.c_str(), stdout);
            }
        } catch (const SceneError& e) {
            // An error with an object path prints as "file: path: message"; with an empty path the
            // middle part and its colon drop out.
            std::fprintf(stderr, "%s: %s%s%s\n", file.c_str(), e.object_path.c_str(), e.object_path.empty() ? "" : ": ",
                         e.what());
            status = 1;
        }
        // Reached after a caught SceneError as well, so the staged roots are discarded whether or
        // not the output succeeded, and before this file's engine goes away.
        for (Object* r : roots) engine.discard_staged(r);
    }
    return status;
}
