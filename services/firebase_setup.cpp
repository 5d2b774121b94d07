/*
 * Runs the kit's dependency check asynchronously at start and, once it reports available,
 * publishes the app pointer and then the initialized flag for other threads to read. The
 * level-event sequence looks the kit up for itself and does not consult that flag.
 */
#include "services/firebase_setup.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/net_system.h"
#include "engine/scenes/registry.h"

namespace {

// Logs the absence itself, so callers only have to return on null.
analytics::Analytics* kit_of(engine::Engine& engine) {
    analytics::Analytics* kit = engine.system<analytics::Analytics>();
    if (kit == nullptr) engine::log_error("FirebaseSetup: the analytics kit is not installed");
    return kit;
}

}  // namespace

FirebaseSetup::~FirebaseSetup() {
    // Empty when start() never ran or found no kit.
    if (check_) check_->wait();
}

void FirebaseSetup::reflect(engine::TypeBuilder<FirebaseSetup> t) {
    t.name("FirebaseSetup")
        .method("MyLevelEvent", &FirebaseSetup::MyLevelEvent)
        .method("DebugLog", &FirebaseSetup::DebugLog);
}

void FirebaseSetup::start() {
    analytics::Analytics* kit = kit_of(engine());
    if (kit == nullptr) return;
    check_ = kit->check_and_fix_dependencies_async([this, kit](const analytics::DependencyTask& task) {
        const auto status = task.result();
        if (!status) return;  // the check faulted or was cancelled: nothing to report
        if (*status == analytics::DependencyStatus::available) {
            // Stored before the flag, so a thread that reads the flag as true also sees the app
            // pointer.
            app.store(kit->default_instance());
            DebugLog("Firebase Messaging Initialized");
            isFirebaseInitialized.store(true);
        } else {
            engine::log_error("Could not resolve all Firebase dependencies: " +
                              std::string(analytics::status_name(*status)));
        }
    });
}

void FirebaseSetup::MyLevelEvent() {
    analytics::Analytics* kit = kit_of(engine());
    if (kit == nullptr) return;
    const engine::net::Net* net = engine().system<engine::net::Net>();
    const std::string level = std::string("LevelTest") + "1";
    // When the network is reachable, the three events are logged here and again below, six in all;
    // when it is not, or there is no Net system, only the three below.
    if (net != nullptr && net->reachability.reachable()) {
        kit->log_event(analytics::event_level_start);
        kit->log_event("MyLevel", level, 1);
        kit->log_event("GameStart");
    }
    kit->log_event("MyLevel", level, 1);
    kit->log_event("GameStart");
    kit->log_event(analytics::event_level_start);
}

void FirebaseSetup::DebugLog(const std::string& s) { engine::log_info(s); }

void register_services_types(engine::Registry& registry) { registry.add<FirebaseSetup>(); }
