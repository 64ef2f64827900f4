#pragma once
#include <QString>

// The program's four-part version (major.minor.release.build), set once in CMake.
struct ExecutableVersion {
    int major = -1, minor = -1, release = -1, build = -1;
};

ExecutableVersion ReadExecutableVersion();
// "1.0.0.1"
QString VersionText(const ExecutableVersion& v);
