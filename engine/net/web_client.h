// Web download on libcurl: GET of http, https and file addresses on worker threads.
//
// A request completes on a worker; the main thread (a routine, once per frame) polls
// done() and then reads the error text or the body. Every request is bounded: a connect
// time-out, a whole-transfer time-out, a body size limit and a redirect limit, so a slow,
// huge or endless body ends as an error instead of hanging the caller or exhausting memory.
// Redirects may lead only to http or https, never to a local file. A file address is read
// on the calling thread and is done when get() returns.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine::net {

class Reachability;

struct WebOptions {
    long connect_timeout_ms = 5000;
    long total_timeout_ms = 20000;
    std::size_t max_body_bytes = 2 * 1024 * 1024;
    long max_redirects = 5;
    // file:// addresses are served only when allowed (local content chosen by the game).
    bool allow_file = true;
};

// The scheme of an address in lower case ("https"), or empty when it has none.
std::string url_scheme(std::string_view url);

class WebRequest {
public:
    explicit WebRequest(std::string url) : url_(std::move(url)) {}

    const std::string& url() const { return url_; }
    bool done() const { return done_.load(std::memory_order_acquire); }
    // Blocks until done (tools and tests; routines poll done() instead).
    void wait() const;
    // Asks the transfer to stop; it then completes with an error.
    void cancel() { cancelled_.store(true); }
    bool cancelled() const { return cancelled_.load(); }

    // Valid once done(): empty on success.
    const std::string& error() const { return error_; }
    bool ok() const { return done() && error_.empty(); }
    // HTTP status (0 for file addresses and failed connections).
    long status() const { return status_; }
    const std::string& text() const { return body_; }
    std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
    }

    // Called once by the worker that ran the transfer.
    void complete(std::string error, long status, std::string body);

private:
    std::string url_;
    std::string error_;
    std::string body_;
    long status_ = 0;
    std::atomic<bool> done_{false};
    std::atomic<bool> cancelled_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
};

// Owns the worker threads; destroying it cancels what is running and joins the workers.
class WebClient {
public:
    explicit WebClient(WebOptions defaults = {}, const Reachability* reachability = nullptr,
                       int workers = 2);
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    const WebOptions& defaults() const { return defaults_; }

    std::shared_ptr<WebRequest> get(std::string url) { return get(std::move(url), defaults_); }
    std::shared_ptr<WebRequest> get(std::string url, const WebOptions& options);

    // Requests queued or being transferred.
    std::size_t in_flight() const;
    // Blocks until no request is queued or being transferred.
    void wait_idle() const;

private:
    struct Job {
        std::shared_ptr<WebRequest> request;
        WebOptions options;
    };
    void work();
    void run(Job& job);

    WebOptions defaults_;
    const Reachability* reachability_;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    mutable std::condition_variable idle_cv_;
    std::deque<Job> queue_;
    std::size_t running_ = 0;  // jobs taken by a worker and not finished
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> workers_;
};

}  // namespace engine::net
