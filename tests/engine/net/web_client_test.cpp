/*
 * Runs a web client against a local HTTP server whose routes each provoke one outcome: a body, an
 * error status, redirects, an oversized or endless body, or a late answer. Tests obtain a request
 * object from get(), wait on it, and then read its result or error text. The tests that need no
 * server cover local files, refused schemes, forced offline mode and scheme parsing.
 */
#include "engine/net/web_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/net/reachability.h"
#include "tests/engine/net/test_server.h"

namespace {

using engine::net::WebClient;
using engine::net::WebOptions;

// Gives every test its own server and port. The client is a local of the test body, so it is
// destroyed before the fixture's server stops.
class WebClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = server_.server();
        s.Get("/text", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("hello, world", "text/plain");
        });
        s.Get("/binary", [](const httplib::Request&, httplib::Response& r) {
            // The explicit length of 7 keeps the embedded zero byte; without it the string would
            // end after "PNG".
            r.set_content(std::string("\x89PNG\0\x01\xff", 7), "image/png");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
        // Each hop redirects to the next lower number, so /hop/3 goes 3, 2, 1, 0 and costs three
        // redirects before a body arrives.
        s.Get(R"(/hop/(\d+))", [](const httplib::Request& q, httplib::Response& r) {
            const int n = std::stoi(q.matches[1]);
            if (n == 0) {
                r.set_content("arrived", "text/plain");
            } else {
                r.set_redirect("/hop/" + std::to_string(n - 1));
            }
        });
        s.Get("/to-file", [](const httplib::Request&, httplib::Response& r) {
            r.set_redirect("file:///etc/hostname");
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(std::string(5000, 'x'), "text/plain");
        });
        // Chunked transfer announces no length, so a client can notice the excess only while
        // receiving. With 1024-byte chunks and a 4096-byte limit, the fifth chunk is the first one
        // over. The provider goes on until a write fails.
        s.Get("/endless", [](const httplib::Request&, httplib::Response& r) {
            r.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                const std::string chunk(1024, 'y');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        s.Get("/slow", [](const httplib::Request&, httplib::Response& r) {
            // Longer than the 300 ms total timeout used below, and long enough to keep a request
            // busy while another one queues behind it.
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            r.set_content("late", "text/plain");
        });
        server_.start();
    }

    test_support::LocalServer server_;
};

struct Case {
    const char* path;
    bool ok;
    const char* body_or_error;  // the body on success, a fragment of the error otherwise
};

TEST_F(WebClientTest, OutcomesOfHttpGets) {
    WebOptions options;
    options.max_body_bytes = 4096;
    options.max_redirects = 3;
    options.total_timeout_ms = 300;
    WebClient client(options);
    // The timeout fragment leaves out its first letter so that it matches with or without a
    // capital.
    const Case cases[] = {
        {"/text", true, "hello, world"},
        {"/missing", false, "404"},
        {"/hop/3", true, "arrived"},          // three redirects: at the limit
        {"/hop/4", false, "redirect"},         // one past it
        {"/to-file", false, "file"},           // a redirect may not reach a local file
        {"/big", false, "larger than 4096"},   // announced length over the limit
        {"/endless", false, "larger than 4096"},
        {"/slow", false, "imed out"},
    };
    for (const Case& c : cases) {
        // One client serves all the cases in turn, so a failed transfer must not spoil the ones
        // after it.
        auto request = client.get(server_.url(c.path));
        request->wait();
        ASSERT_TRUE(request->done()) << c.path;
        EXPECT_EQ(request->ok(), c.ok) << c.path << ": " << request->error();
        if (c.ok) {
            EXPECT_EQ(request->text(), c.body_or_error) << c.path;
        } else {
            EXPECT_NE(request->error().find(c.body_or_error), std::string::npos)
                << c.path << ": " << request->error();
            // A failed request exposes no partial text, even for /endless, where data had arrived
            // before the limit was hit.
            EXPECT_TRUE(request->text().empty()) << c.path;
        }
    }
}

TEST_F(WebClientTest, BodyAsBytesIsExact) {
    WebClient client;
    auto request = client.get(server_.url("/binary"));
    request->wait();
    ASSERT_TRUE(request->ok()) << request->error();
    const std::vector<std::uint8_t> expected = {0x89, 'P', 'N', 'G', 0x00, 0x01, 0xff};
    EXPECT_EQ(std::vector<std::uint8_t>(request->bytes().begin(), request->bytes().end()),
              expected);
    EXPECT_EQ(request->status(), 200);
}

TEST_F(WebClientTest, ManyConcurrentRequestsAllComplete) {
    WebClient client({}, nullptr, 4);
    std::vector<std::shared_ptr<engine::net::WebRequest>> requests;
    // All 24 requests are issued before the first wait, far more than the 4 given to the client,
    // so they have to share it. Each also follows one redirect.
    for (int i = 0; i < 24; ++i) requests.push_back(client.get(server_.url("/hop/1")));
    for (auto& r : requests) {
        r->wait();
        EXPECT_EQ(r->text(), "arrived");
    }
}

TEST_F(WebClientTest, CancelAndShutdownEndSlowTransfers) {
    // With a limit of 1 the second request has to queue behind the first.
    auto client = std::make_unique<WebClient>(WebOptions{}, nullptr, 1);
    auto running = client->get(server_.url("/slow"));
    auto queued = client->get(server_.url("/slow"));
    // The cancel may land before or during the transfer; the error has to mention it in both
    // cases.
    running->cancel();
    running->wait();
    EXPECT_NE(running->error().find("cancelled"), std::string::npos) << running->error();
    // The test holds the requests through shared pointers, so they can still be queried after the
    // client is gone.
    client.reset();  // the queued one never ran; it still completes
    EXPECT_TRUE(queued->done());
    EXPECT_FALSE(queued->ok());
}

TEST(WebClientFiles, FileAddressesAndSchemes) {
    const auto dir = std::filesystem::temp_directory_path() / "web_client_files_test";
    std::filesystem::create_directories(dir);
    const auto file = dir / "descriptor.json";
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the client reads it.
    std::ofstream(file) << "{\"Version\":1}";
    const std::string file_url = "file://" + file.string();

    // The client receives a pointer to this object, so it is declared first and destroyed last.
    engine::net::Reachability reach(engine::net::ReachabilityMode::force_offline);
    WebClient client({}, &reach);

    auto local = client.get(file_url);
    EXPECT_TRUE(local->done()) << "a local file is read at once";
    EXPECT_TRUE(local->ok()) << "a local file is served even when offline: " << local->error();
    EXPECT_EQ(local->text(), "{\"Version\":1}");

    WebOptions no_files;
    no_files.allow_file = false;
    // Options passed to get() apply to that request. Each row has a different cause for refusal,
    // and only some error text is required.
    const std::pair<std::string, WebOptions> refused[] = {
        {file_url, no_files},
        {"ftp://127.0.0.1/x", WebOptions{}},
        {"no scheme at all", WebOptions{}},
        {"http://127.0.0.1:1/", WebOptions{}},  // forced offline
    };
    for (const auto& [url, options] : refused) {
        auto r = client.get(url, options);
        r->wait();
        EXPECT_FALSE(r->ok()) << url;
        EXPECT_FALSE(r->error().empty()) << url;
    }
    auto absent = client.get("file://" + (dir / "absent.json").string());
    absent->wait();
    EXPECT_FALSE(absent->ok());
    std::filesystem::remove_all(dir);
}

// The scheme comes back in lower case. The result is empty when there is no colon, nothing before
// the colon, or a leading digit.
TEST(WebClientFiles, UrlScheme) {
    EXPECT_EQ(engine::net::url_scheme("HTTPS://x"), "https");
    EXPECT_EQ(engine::net::url_scheme("file:///a"), "file");
    EXPECT_EQ(engine::net::url_scheme("/abs/path"), "");
    EXPECT_EQ(engine::net::url_scheme(":x"), "");
    EXPECT_EQ(engine::net::url_scheme("1http://x"), "");
}

}  // namespace
