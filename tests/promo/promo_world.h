// A small world for the promotion tests: an engine with a data folder of its own, the
// scene registry and loader (for the list entry template), a network system that opens
// nothing, and a local HTTP server whose files the test sets and whose hits it counts.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "engine/core/engine.h"
#include "engine/media/register.h"
#include "engine/media/texture.h"
#include "engine/net/files.h"
#include "engine/net/net_system.h"
#include "engine/scenes/scene_loader.h"
#include "engine/ui/register.h"
#include "promo/more_apps_handler.h"
#include "promo/native_ads_handler.h"
#include "promo/self_cross_promotion_handler.h"
#include "promo/register.h"
#include "tests/engine/net/test_server.h"

namespace promo_test {

namespace fs = std::filesystem;

// PNG bytes of a small picture of one colour.
inline std::string png_of(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const fs::path tmp = fs::temp_directory_path() / ("promo_png_" + std::to_string(::getpid()) + ".png");
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 4 * 4; ++i) rgba.insert(rgba.end(), {r, g, b, 255});
    EXPECT_TRUE(engine::write_png(tmp.string(), 4, 4, rgba));
    std::string bytes = engine::net::read_text(tmp.string()).value_or("");
    fs::remove(tmp);
    return bytes;
}

// Files served by path; a path that is not set answers 404.
class FileServer {
public:
    FileServer() {
        server_.server().Get(".*", [this](const httplib::Request& q, httplib::Response& r) {
            std::lock_guard lock(mutex_);
            ++hits_[q.path];
            auto it = files_.find(q.path);
            if (it == files_.end()) {
                r.status = 404;
                return;
            }
            r.set_content(it->second, "application/octet-stream");
        });
        server_.start();
    }
    void set(const std::string& path, std::string body) {
        std::lock_guard lock(mutex_);
        files_[path] = std::move(body);
    }
    int hits(const std::string& path) {
        std::lock_guard lock(mutex_);
        return hits_[path];
    }
    int icon_hits() {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (auto& [p, h] : hits_)
            if (p.starts_with("/icons/")) n += h;
        return n;
    }
    std::string url(const std::string& path) const { return server_.url(path); }

private:
    test_support::LocalServer server_;
    std::mutex mutex_;
    std::map<std::string, std::string> files_;
    std::map<std::string, int> hits_;
};

struct App {
    std::string title, id, icon;  // icon: path on the server ("/icons/a.png")
};

// Descriptor text for `apps`, with icon addresses on `server`.
inline std::string descriptor(int version, const std::vector<App>& apps, FileServer& server) {
    nlohmann::json list = nlohmann::json::array();
    for (const App& a : apps) list.push_back({{"AppTitle", a.title}, {"IconUrl", server.url(a.icon)}, {"Id", a.id}});
    return nlohmann::json{{"Version", version}, {"AppsList-Android", list}}.dump(2);
}

// Serves red, green and blue icons (in that order) at `paths`.
inline void serve_rgb_icons(FileServer& s, const std::vector<std::string>& paths) {
    const std::uint8_t rgb[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (size_t i = 0; i < paths.size() && i < 3; ++i) s.set(paths[i], png_of(rgb[i][0], rgb[i][1], rgb[i][2]));
}

class World {
public:
    explicit World(engine::net::ReachabilityMode reach = engine::net::ReachabilityMode::force_online) {
        data_ = fs::temp_directory_path() /
                ("promo_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                 std::to_string(counter()++));
        fs::remove_all(data_);
        fs::create_directories(data_);
        engine.set_data_dir(data_.string());
        engine.set_assets_dir(PICKUP_ASSETS_DIR);
        engine::register_ui_types(registry);
        engine::register_media_types(registry);
        register_promo_types(registry);
        loader = std::make_unique<engine::JsonSceneLoader>(registry, PICKUP_ASSETS_DIR);
        engine.set_scene_loader(loader.get());
        engine::net::NetSettings net;
        net.reachability = reach;
        net.web.connect_timeout_ms = 1000;
        net.web.total_timeout_ms = 3000;
        engine::net::install_net(engine, net);
        MoreAppsHandler::_updatesChecked = false;
        NativeAdsHandler::_updatesChecked = false;
        SelfCrossPromotionHandler::_updatesChecked = false;
    }
    ~World() { fs::remove_all(data_); }

    std::string data_path(const std::string& name) const { return (data_ / name).string(); }
    const std::vector<std::string>& opened() { return engine.system<engine::net::Net>()->opener.opened(); }

    // Runs frames (sleeping a little, downloads take real time) until `done` holds.
    bool run_until(const std::function<bool()>& done, int max_frames = 4000) {
        for (int i = 0; i < max_frames; ++i) {
            engine.tick(1.0f / 60);
            if (done()) {
                engine.tick(1.0f / 60);  // destroys requested in that frame take effect
                return true;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return false;
    }
    // Until `c` runs no routine (after it started).
    bool settle(engine::Component& c) {
        engine.tick(1.0f / 60);
        return run_until([&] { return !busy(c); });
    }
    static bool busy(engine::Component& c) {
        return c.is_routine_running("DownloadJsonDescriptor") || c.is_routine_running("updateUI") ||
               c.is_routine_running("CoroutineWithData.Run");
    }

    engine::Engine engine;
    engine::Registry registry;
    std::unique_ptr<engine::JsonSceneLoader> loader;

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    fs::path data_;
};

// The more-apps page: handler, list controller, container and list button.
struct MoreAppsPage {
    MoreAppsPage(World& w, const std::string& url, const std::string& self = "com.self") {
        content = w.engine.create_object("Content");
        button = w.engine.create_object("MoreAppsBtn")->add_component<engine::Button>();
        object = w.engine.create_object("MoreApps");
        list = object->add_component<MoreAppsScrollController>();
        list->_itemPrefab = {"promo_item"};
        list->_fitter = content->ref();
        handler = object->add_component<MoreAppsHandler>();
        handler->configFileUrl = url;
        handler->bundleIdentifier = self;
        handler->storeDetailsUrl = "https://store.test/details";
        handler->logOn = true;
        handler->_moreAppsBtn = engine::Ref<engine::Button>(button);
    }
    // Entry names in list order (entries being destroyed left out).
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (engine::Object* child : content->children()) {
            if (child->destroying()) continue;
            if (auto* view = child->get_component<ItemView>()) out.push_back(view->appName->text);
        }
        return out;
    }
    std::vector<ItemView*> views() const {
        std::vector<ItemView*> out;
        for (engine::Object* child : content->children())
            if (!child->destroying())
                if (auto* v = child->get_component<ItemView>()) out.push_back(v);
        return out;
    }
    bool button_shown() const { return button->object().active_self(); }

    engine::Object* content;
    engine::Button* button;
    engine::Object* object;
    MoreAppsScrollController* list;
    MoreAppsHandler* handler;
};

// A tile or window: the handler with its image and buttons.
template <class H>
struct Tile {
    Tile(World& w, const std::string& url, const std::string& excluded) {
        image = w.engine.create_object("PromoImage")->add_component<engine::Image>();
        play = w.engine.create_object("PlayBtn")->add_component<engine::Button>();
        ok = w.engine.create_object("OkBtn")->add_component<engine::Button>();
        object = w.engine.create_object("Promo");
        object->set_active(false);  // fields first, as a scene load sets them before any hook
        handler = object->add_component<H>();
        handler->configFileUrl = url;
        handler->bundleIdentifier = excluded;
        handler->storeDetailsUrl = "https://store.test/details";
        handler->logOn = true;
        handler->PromoImage = engine::Ref<engine::Image>(image);
        handler->PlayBtn = engine::Ref<engine::Button>(play);
        if constexpr (requires { handler->OkBtn; }) handler->OkBtn = engine::Ref<engine::Button>(ok);
        object->set_active(true);
    }
    engine::Image* image;
    engine::Button* play;
    engine::Button* ok;
    engine::Object* object;
    H* handler;
};

}  // namespace promo_test
