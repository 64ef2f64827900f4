#pragma once
#include <QString>

// InternetAvailable: whether a TCP connection to host:port opens within timeoutMs
// (name lookup included). The connection is closed at once; nothing is sent.
bool InternetAvailable(const QString& host, int port, int timeoutMs = 1000);
