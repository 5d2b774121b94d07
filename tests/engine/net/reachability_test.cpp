/*
 * Checks how a reachability answer is derived from network interfaces and how a configured mode
 * overrides it. One test feeds hand-built records to reachability_from; others read the interfaces
 * of the machine running them, so they assert only that two answers agree and that a loopback
 * entry exists.
 */
#include "engine/net/reachability.h"

#include <gtest/gtest.h>

namespace {

using namespace engine::net;

TEST(Reachability, ProbeCountsOnlyLiveNonLoopbackInterfacesWithAnAddress) {
    struct Row {
        InterfaceInfo iface;
        ReachabilityState expected;
    };
    const Row rows[] = {
        {{"eth0", true, true, false, true}, ReachabilityState::via_local_area},
        {{"lo", true, true, true, true}, ReachabilityState::not_reachable},
        {{"eth0", false, true, false, true}, ReachabilityState::not_reachable},  // down
        {{"eth0", true, false, false, true}, ReachabilityState::not_reachable},  // no carrier
        {{"eth0", true, true, false, false}, ReachabilityState::not_reachable},  // no address
    };
    for (const Row& row : rows) {
        EXPECT_EQ(reachability_from({row.iface}), row.expected) << row.iface.name;
    }
    EXPECT_EQ(reachability_from({}), ReachabilityState::not_reachable);
    // Loopback comes first here, so a scan that judged only the first entry would answer
    // not_reachable.
    EXPECT_EQ(reachability_from({rows[1].iface, rows[0].iface}), ReachabilityState::via_local_area);
}

TEST(Reachability, SettingForcesTheAnswer) {
    Reachability r(ReachabilityMode::force_offline);
    EXPECT_FALSE(r.reachable());
    EXPECT_TRUE(r.forced_offline());
    r.set_mode(ReachabilityMode::force_online);
    EXPECT_TRUE(r.reachable());
    r.set_mode(ReachabilityMode::probe);
    // The host's real state is unknown, so the expected value comes from a second interface
    // listing taken at the same moment.
    EXPECT_EQ(r.state(), reachability_from(list_interfaces()));

    EXPECT_EQ(parse_reachability_mode("offline"), ReachabilityMode::force_offline);
    EXPECT_EQ(parse_reachability_mode("online"), ReachabilityMode::force_online);
    EXPECT_EQ(parse_reachability_mode("auto"), ReachabilityMode::probe);
    // Parsing is case-sensitive, and an unknown word gives no value rather than a default mode.
    EXPECT_FALSE(parse_reachability_mode("Offline").has_value());
}

TEST(Reachability, ListsTheLoopbackInterface) {
    bool loopback = false;
    for (const InterfaceInfo& i : list_interfaces()) loopback = loopback || i.loopback;
    EXPECT_TRUE(loopback);
}

}  // namespace
