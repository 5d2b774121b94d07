/*
 * Decides whether the machine has a network connection, either from a forced mode or from its
 * interfaces. A probe lists the addresses the OS reports, merges them into one record per
 * interface and looks for one that qualifies. Nothing is cached, so each probe sees the current
 * interfaces.
 */
#include "engine/net/reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <map>

namespace engine::net {

std::optional<ReachabilityMode> parse_reachability_mode(std::string_view text) {
    if (text == "auto" || text == "probe") return ReachabilityMode::probe;
    if (text == "offline") return ReachabilityMode::force_offline;
    if (text == "online") return ReachabilityMode::force_online;
    return std::nullopt;
}

std::vector<InterfaceInfo> list_interfaces() {
    ifaddrs* head = nullptr;
    if (getifaddrs(&head) != 0) return {};
    // getifaddrs lists one entry per address; merge them per interface name.
    std::map<std::string, InterfaceInfo> by_name;
    for (ifaddrs* it = head; it != nullptr; it = it->ifa_next) {
        if (it->ifa_name == nullptr) continue;
        InterfaceInfo& info = by_name[it->ifa_name];
        info.name = it->ifa_name;
        // Flags are only ever switched on, so the order of entries does not matter: one entry
        // without an IP address and one with IPv4 merge into a record with has_address true.
        info.up = info.up || (it->ifa_flags & IFF_UP) != 0;
        info.running = info.running || (it->ifa_flags & IFF_RUNNING) != 0;
        info.loopback = info.loopback || (it->ifa_flags & IFF_LOOPBACK) != 0;
        // ifa_addr can be null, and other address families do not count as an address.
        if (it->ifa_addr != nullptr &&
            (it->ifa_addr->sa_family == AF_INET || it->ifa_addr->sa_family == AF_INET6)) {
            info.has_address = true;
        }
    }
    freeifaddrs(head);
    std::vector<InterfaceInfo> out;
    out.reserve(by_name.size());
    for (auto& [name, info] : by_name) out.push_back(std::move(info));
    return out;
}

ReachabilityState reachability_from(const std::vector<InterfaceInfo>& interfaces) {
    for (const InterfaceInfo& i : interfaces) {
        // One record must meet all four conditions; a machine with only loopback up is not
        // reachable. Whatever kind of interface matches, the answer is via_local_area.
        if (i.up && i.running && !i.loopback && i.has_address) {
            return ReachabilityState::via_local_area;
        }
    }
    return ReachabilityState::not_reachable;
}

ReachabilityState Reachability::state() const {
    switch (mode()) {
        case ReachabilityMode::force_offline: return ReachabilityState::not_reachable;
        case ReachabilityMode::force_online: return ReachabilityState::via_local_area;
        case ReachabilityMode::probe: break;
    }
    return reachability_from(list_interfaces());
}

}  // namespace engine::net
