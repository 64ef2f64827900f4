#pragma once
#include <curl/curl.h>

#include <memory>

// One libcurl handle, with the library initialised once per process and signals off
// (transfers run on worker threads).
struct CurlHandleDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlHandleDeleter>;

CurlHandle NewCurlHandle();
