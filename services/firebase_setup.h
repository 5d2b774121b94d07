// Starts the analytics and messaging kit when the component starts, and offers a
// level-event test sequence that scene data can bind to a button.
#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/scenes/reflect.h"
#include "kits/analytics/analytics.h"

namespace engine {
class Registry;
}

class FirebaseSetup : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<FirebaseSetup> t);

    // Written by the dependency check's completion step on the kit's task thread.
    std::atomic<analytics::App*> app{nullptr};
    std::atomic<bool> isFirebaseInitialized{false};

    FirebaseSetup() = default;
    // Waits for a check still running: its completion step writes into this component.
    ~FirebaseSetup() override;

    void start() override;

    void MyLevelEvent();
    void DebugLog(const std::string& s);

    // The check started by start(), for callers that must wait for it.
    const std::shared_ptr<analytics::DependencyTask>& dependency_check() const { return check_; }

private:
    std::shared_ptr<analytics::DependencyTask> check_;
};

void register_services_types(engine::Registry& registry);
