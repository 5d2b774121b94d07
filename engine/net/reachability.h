// Network reachability: whether the device has a way out to the network.
// A setting can force the answer (offline to exercise failure paths, online for
// machines whose interfaces the probe cannot see); otherwise a probe counts an
// interface that is up and running, is not loopback and holds an address.
#pragma once
#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::net {

enum class ReachabilityState { not_reachable, via_carrier, via_local_area };

enum class ReachabilityMode { probe, force_offline, force_online };

// Parses the setting's text: "auto"/"probe", "offline", "online"; anything else is none.
std::optional<ReachabilityMode> parse_reachability_mode(std::string_view text);

struct InterfaceInfo {
    std::string name;
    bool up = false;
    bool running = false;
    bool loopback = false;
    bool has_address = false;  // an IPv4 or IPv6 address is assigned
};

// The machine's interfaces as the OS reports them (empty when they cannot be read).
std::vector<InterfaceInfo> list_interfaces();

// What the probe concludes from a list of interfaces.
ReachabilityState reachability_from(const std::vector<InterfaceInfo>& interfaces);

// Safe to query from any thread.
class Reachability {
public:
    explicit Reachability(ReachabilityMode mode = ReachabilityMode::probe) : mode_(mode) {}

    void set_mode(ReachabilityMode mode) { mode_.store(mode); }
    ReachabilityMode mode() const { return mode_.load(); }

    // Probes the interfaces on every call in probe mode (a cheap system call).
    ReachabilityState state() const;
    bool reachable() const { return state() != ReachabilityState::not_reachable; }
    bool forced_offline() const { return mode() == ReachabilityMode::force_offline; }

private:
    std::atomic<ReachabilityMode> mode_;
};

}  // namespace engine::net
