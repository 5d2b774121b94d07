#include "engine/net/curl_api.h"

#include <mutex>

#include "engine/core/run_time_library.h"

namespace engine::net {

const CurlApi* curl_api(std::string& error) {
    static CurlApi api{};
    static std::string failure;
    static std::once_flag once;
    std::call_once(once, [] {
        static RunTimeLibrary lib("libcurl.so.4");
        CURLcode (*global_init)(long) = nullptr;
        lib.find(global_init, "curl_global_init");
        lib.find(api.easy_init, "curl_easy_init");
        lib.find(api.easy_setopt, "curl_easy_setopt");
        lib.find(api.easy_perform, "curl_easy_perform");
        lib.find(api.easy_getinfo, "curl_easy_getinfo");
        lib.find(api.easy_cleanup, "curl_easy_cleanup");
        lib.find(api.easy_strerror, "curl_easy_strerror");
        if (!lib.ok()) failure = lib.error();
        else if (global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) failure = "libcurl did not start";
    });
    if (!failure.empty()) {
        error = failure;
        return nullptr;
    }
    return &api;
}

}  // namespace engine::net
