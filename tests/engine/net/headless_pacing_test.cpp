// Headless, the simulated clock runs as fast as the machine goes; downloads take real time.
// With the pacing setting, a frame does not end while a download is in flight, so what a run
// of N simulated seconds has fetched does not depend on the machine.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/net/net_system.h"
#include "tests/engine/net/test_server.h"

namespace {

// Fetches `count` addresses one after the other, as the promotion panels fetch their icons.
class SequentialFetcher : public engine::Component {
public:
    std::string base;
    int count = 0;
    int fetched = 0;
    void start() override { start_routine("fetch", fetch()); }

private:
    engine::Routine fetch() {
        auto& net = engine::net::install_net(engine());
        for (int i = 0; i < count; ++i) {
            auto request = net.web.get(base + "/file" + std::to_string(i));
            while (!request->done()) co_await engine::next_frame();
            if (request->ok()) ++fetched;
        }
    }
};

TEST(HeadlessPacing, ARunOfFixedSimulatedTimeFetchesEverythingItStartsWhateverTheMachine) {
    test_support::LocalServer server;
    server.server().Get(".*", [](const httplib::Request&, httplib::Response& r) {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));  // a slow server
        r.set_content("x", "text/plain");
    });
    server.start();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        engine::Engine e;
        e.set_headless(true);
        engine::net::NetSettings settings;
        settings.headless_waits_for_downloads = true;
        engine::net::install_net(e, settings);
        auto* f = e.create_object("Fetcher")->add_component<SequentialFetcher>();
        f->base = server.url("");
        f->count = 6;
        e.run_for(0.5, 1.0f / 60);  // 30 frames: microseconds of work without the pacing
        EXPECT_EQ(f->fetched, 6);
        EXPECT_NEAR(e.time().unscaled_time, 0.5, 1e-3) << "the simulated clock itself is unchanged";
    }
}

}  // namespace
