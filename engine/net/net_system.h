// The network services of one run, added to the engine as a system so components reach
// them with engine.system<engine::net::Net>(): reachability, web download, URL opening.
#pragma once
#include <memory>

#include "engine/core/engine.h"
#include "engine/net/reachability.h"
#include "engine/net/url_opener.h"
#include "engine/net/web_client.h"

namespace engine::net {

struct NetSettings {
    ReachabilityMode reachability = ReachabilityMode::probe;
    OpenMode open_mode = OpenMode::record_only;
    WebOptions web;
    int web_workers = 2;
    // Headless only: a frame does not end while a web download is in flight. The simulated
    // clock outruns real transfers by far; waiting for them makes what a run of N simulated
    // seconds has fetched the same on a slow and on a fast machine (each transfer is bounded
    // by its own time-outs).
    bool headless_waits_for_downloads = false;
};

class Net : public System {
public:
    explicit Net(NetSettings settings = {})
        : reachability(settings.reachability),
          web(settings.web, &reachability, settings.web_workers),
          opener(settings.open_mode),
          waits_for_downloads_(settings.headless_waits_for_downloads) {}

    void frame_end(Engine& engine) override {
        if (waits_for_downloads_ && engine.headless()) web.wait_idle();
    }

    Reachability reachability;
    WebClient web;  // after reachability: it holds a pointer to it
    UrlOpener opener;

private:
    bool waits_for_downloads_;
};

// Adds a Net to `engine` (or returns the one it has).
inline Net& install_net(Engine& engine, NetSettings settings = {}) {
    if (Net* n = engine.system<Net>()) return *n;
    return *engine.add_system(std::make_unique<Net>(std::move(settings)));
}

}  // namespace engine::net
