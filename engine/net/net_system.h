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
};

class Net : public System {
public:
    explicit Net(NetSettings settings = {})
        : reachability(settings.reachability),
          web(settings.web, &reachability, settings.web_workers),
          opener(settings.open_mode) {}

    Reachability reachability;
    WebClient web;  // after reachability: it holds a pointer to it
    UrlOpener opener;
};

// Adds a Net to `engine` (or returns the one it has).
inline Net& install_net(Engine& engine, NetSettings settings = {}) {
    if (Net* n = engine.system<Net>()) return *n;
    return *engine.add_system(std::make_unique<Net>(std::move(settings)));
}

}  // namespace engine::net
