// The game in this process on the shipped scenes, headless, over a data folder of its own, and
// tapped as a person would: a tap reaches only a button that is on screen and takes taps.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/game.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/widgets.h"

namespace shipped {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path = [] {
        char tmpl[] = "/tmp/pickup-shipped-XXXXXX";
        return fs::path(mkdtemp(tmpl));
    }();
    ~TempDir() { fs::remove_all(path); }
};

class Game {
public:
    // Starts in `scene` (empty: scene 0) on a fresh data folder of its own, unless `adjust`
    // names another; false, with a test failure, when it cannot.
    bool start(const std::string& scene, const std::function<void(Options&)>& adjust = nullptr) {
        engine::log_set_stdout(false);
        Options o;
        o.headless = true;
        o.assets_dir = PICKUP_ASSETS_DIR;
        o.scene = scene;
        o.data_dir = dir.path.string();
        if (adjust) adjust(o);
        if (o.data_dir != dir.path.string()) fs::remove(dir.path);  // another folder was named
        std::string error;
        const bool ok = game.init(o, error) && game.start();
        EXPECT_TRUE(ok) << error;
        return ok;
    }
    engine::Engine& e() { return game.engine(); }
    void run(double seconds) { e().run_for(seconds, 1.0f / 60); }
    void tap(const std::string& path) {
        engine::Object* o = e().find(path);
        ASSERT_TRUE(o) << path << " is not on screen";
        auto* b = o->get_component<engine::Button>();
        ASSERT_TRUE(b && b->is_interactable()) << path << " does not take taps";
        b->click();
        e().tick(1.0f / 60);
    }
    bool takes_taps(const std::string& path) {
        engine::Object* o = e().find(path);
        auto* b = o ? o->get_component<engine::Button>() : nullptr;
        return b && b->is_interactable();
    }
    bool shown(const std::string& path) {
        engine::Object* o = e().find(path);
        return o && o->active_in_hierarchy();
    }
    // The text of the Text component at `path`, or "(none)".
    std::string text(const std::string& path) {
        engine::Object* o = e().find(path);
        auto* t = o ? o->get_component<engine::Text>() : nullptr;
        return t ? t->text : "(none)";
    }

    TempDir dir;  // declared first: goes after the game has closed its files

private:
    ::Game game;
};

}  // namespace shipped
