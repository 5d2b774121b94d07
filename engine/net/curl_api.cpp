/*
 * Loads libcurl at run time into one shared table of function pointers. The first call does the
 * opening, lookups and global initialisation; later calls reuse the outcome, so a failure is
 * reported again rather than retried.
 */
#include "engine/net/curl_api.h"

#include "engine/core/run_time_library.h"

namespace engine::net {

const CurlApi* curl_api(std::string& error) {
    static CurlApi api{};
    static RunTimeLibrary lib("libcurl.so.4");
    // Opened and initialised once, by whichever download thread comes first.
    static const std::string failure = [] {
        CURLcode (*global_init)(long) = nullptr;
        lib.find(global_init, "curl_global_init");
        lib.find(api.easy_init, "curl_easy_init");
        lib.find(api.easy_setopt, "curl_easy_setopt");
        lib.find(api.easy_perform, "curl_easy_perform");
        lib.find(api.easy_getinfo, "curl_easy_getinfo");
        lib.find(api.easy_cleanup, "curl_easy_cleanup");
        lib.find(api.easy_strerror, "curl_easy_strerror");
        // Must come before the call through global_init, which starts out null.
        if (!lib.ok()) return lib.error();
        return global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK ? std::string() : std::string("libcurl did not start");
    }();
    if (!failure.empty()) error = failure;
    return failure.empty() ? &api : nullptr;
}

}  // namespace engine::net
