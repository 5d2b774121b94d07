/*
 * Downloads go through run(), which drives a blocking curl transfer and hands the outcome to
 * WebRequest::complete(). Jobs for http and https reach it through a mutex-guarded queue and the
 * worker threads, while file jobs call it straight from get(). Addresses that get() refuses are
 * completed on the spot, so a caller sees failures the same way on these paths. The caller and the
 * job share the request by shared_ptr, so either may let go of it first.
 */
#include "engine/net/web_client.h"

#include <cctype>

#include "engine/net/curl_api.h"
#include "engine/net/reachability.h"

namespace engine::net {

std::string url_scheme(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme;
    for (char c : url.substr(0, colon)) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return {};
        scheme.push_back(static_cast<char>(std::tolower(u)));
    }
    if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return {};
    return scheme;
}

void WebRequest::wait() const {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return done(); });
}

// The results are written before the release store, so a thread that sees done() return true can
// read them without the mutex. Setting the flag under the mutex also keeps wait() from missing the
// notification between its check and its sleep.
void WebRequest::complete(std::string error, long status, std::string body) {
    {
        std::lock_guard lock(mutex_);
        error_ = std::move(error);
        status_ = status;
        body_ = std::move(body);
        done_.store(true, std::memory_order_release);
    }
    cv_.notify_all();
}

namespace {

struct Transfer {
    std::string body;
    std::size_t limit = 0;
    bool too_large = false;
    const WebRequest* request = nullptr;
    const std::atomic<bool>* stopping = nullptr;
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // A chunk is refused whole: with a limit of 10 and 8 bytes held, 4 more would make 12, so
    // nothing is added. A body of exactly the limit passes.
    if (t->body.size() + n > t->limit) {
        t->too_large = true;
        return 0;  // makes curl stop with a write error
    }
    t->body.append(data, n);
    return n;
}

// Curl polls this during the transfer and aborts on a non-zero return, which is how cancel() and
// the client's destructor reach a running download.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return (t->request->cancelled() || t->stopping->load()) ? 1 : 0;
}

}  // namespace

WebClient::WebClient(WebOptions defaults, const Reachability* reachability, int workers)
    : defaults_(defaults), reachability_(reachability) {
    if (workers < 1) workers = 1;
    for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

WebClient::~WebClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_.store(true);
    }
    cv_.notify_all();
    for (auto& w : workers_) w.join();
    // The workers have exited, so the queue needs no lock. Jobs they left behind are completed
    // here, or a thread in wait() on one of them would block forever.
    for (Job& job : queue_) job.request->complete("download cancelled", 0, {});
}

std::shared_ptr<WebRequest> WebClient::get(std::string url, const WebOptions& options) {
    auto request = std::make_shared<WebRequest>(std::move(url));
    const std::string scheme = url_scheme(request->url());
    if (scheme != "http" && scheme != "https" && !(scheme == "file" && options.allow_file)) {
        request->complete("unsupported address: " + request->url(), 0, {});
        return request;
    }
    if (scheme != "file" && reachability_ != nullptr && reachability_->forced_offline()) {
        request->complete("network not reachable", 0, {});
        return request;
    }
    Job job{request, options};
    if (scheme == "file") {
        // Local and bounded by the size limit: read at once. A headless run on a simulated
        // clock then sees shipped files arrive in the same frame, whatever the machine's speed.
        run(job);
        return request;
    }
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    cv_.notify_one();
    return request;
}

void WebClient::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            cv_.wait(lock, [this] { return stopping_.load() || !queue_.empty(); });
            if (stopping_.load()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            // Counted under the same lock as the pop, so in_flight() and wait_idle() cannot catch
            // the job in neither place.
            ++running_;
        }
        run(job);
        {
            std::lock_guard lock(mutex_);
            --running_;
        }
        idle_cv_.notify_all();
    }
}

std::size_t WebClient::in_flight() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + running_;
}

void WebClient::wait_idle() const {
    std::unique_lock lock(mutex_);
    idle_cv_.wait(lock, [this] { return (queue_.empty() && running_ == 0) || stopping_.load(); });
}

void WebClient::run(Job& job) {
    WebRequest& request = *job.request;
    if (request.cancelled()) {
        request.complete("download cancelled", 0, {});
        return;
    }
    std::string missing;
    const CurlApi* api = curl_api(missing);
    if (api == nullptr) {
        request.complete("no download library: " + missing, 0, {});
        return;
    }
    CURL* curl = api->easy_init();
    if (curl == nullptr) {
        request.complete("could not start the download", 0, {});
        return;
    }
    Transfer t;
    t.limit = job.options.max_body_bytes;
    t.request = &request;
    t.stopping = &stopping_;
    char message[CURL_ERROR_SIZE] = {};

    const char* protocols = job.options.allow_file ? "http,https,file" : "http,https";
    api->easy_setopt(curl, CURLOPT_URL, request.url().c_str());
    api->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
    api->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    api->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    api->easy_setopt(curl, CURLOPT_MAXREDIRS, job.options.max_redirects);
    api->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, job.options.connect_timeout_ms);
    api->easy_setopt(curl, CURLOPT_TIMEOUT_MS, job.options.total_timeout_ms);
    api->easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(job.options.max_body_bytes));
    // Makes statuses of 400 and above a curl error, so a 404 ends with error text and no body
    // while status() still says 404.
    api->easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    api->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api->easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    api->easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    api->easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    api->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
    api->easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    // Curl leaves progress callbacks off by default; without this on_progress would not run.
    api->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = api->easy_perform(curl);
    long status = 0;
    api->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    api->easy_cleanup(curl);

    std::string error;
    // Size is checked first because a stop by on_body arrives as a plain write error, and only the
    // flag tells it from other failures.
    if (t.too_large || code == CURLE_FILESIZE_EXCEEDED) {
        error = "body larger than " + std::to_string(job.options.max_body_bytes) + " bytes";
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        error = "download cancelled";
    } else if (code != CURLE_OK) {
        error = message[0] != '\0' ? message : api->easy_strerror(code);
    }
    if (!error.empty()) t.body.clear();
    request.complete(std::move(error), status, std::move(t.body));
}

}  // namespace engine::net
