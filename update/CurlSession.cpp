/*
 * Hands out libcurl easy handles; the global setup runs once, and a null handle is returned
 * unconfigured.
 */
#include "update/CurlSession.h"

#include <mutex>

CurlHandle NewCurlHandle()
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CurlHandle handle(curl_easy_init());
    if (handle)
        curl_easy_setopt(handle.get(), CURLOPT_NOSIGNAL, 1L);
    return handle;
}
