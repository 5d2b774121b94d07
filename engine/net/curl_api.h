// libcurl, opened when the first download starts rather than with the program: the libraries
// it brings (TLS, Kerberos, LDAP, SSH and more) then stay off the way to the first frame,
// which they held back by about a tenth of its start-up.
#pragma once
#include <curl/curl.h>

#include <string>

namespace engine::net {

struct CurlApi {
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_perform)(CURL*);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    void (*easy_cleanup)(CURL*);
    const char* (*easy_strerror)(CURLcode);
};

// The library's functions, initialised once (thread-safe); null when it cannot be opened, with
// the reason in `error`.
const CurlApi* curl_api(std::string& error);

}  // namespace engine::net
