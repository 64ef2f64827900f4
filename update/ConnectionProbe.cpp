#include "update/ConnectionProbe.h"

#include "update/CurlSession.h"

bool InternetAvailable(const QString& host, int port, int timeoutMs)
{
    if (host.isEmpty() || port <= 0 || port > 65535)
        return false;
    CurlHandle curl = NewCurlHandle();
    if (!curl)
        return false;
    // Connect only: the probe asks nothing of the host, it only learns that a
    // connection can be made.
    const QByteArray url = QStringLiteral("http://%1:%2/").arg(host).arg(port).toUtf8();
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.constData());
    curl_easy_setopt(curl.get(), CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS, long(timeoutMs));
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, long(timeoutMs));
    curl_easy_setopt(curl.get(), CURLOPT_PROXY, "");
    return curl_easy_perform(curl.get()) == CURLE_OK;
}
