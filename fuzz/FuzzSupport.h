#pragma once
// Shared by the fuzz targets: the input as text, and a failure that libFuzzer reports
// with the input that caused it.
#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

inline QString FuzzText(const unsigned char* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A broken promise of the code under test: printed, then abort() so that libFuzzer
// keeps the input as a crash.
[[noreturn]] inline void FuzzFailure(const char* what, const QString& detail = {})
{
    std::fprintf(stderr, "fuzz failure: %s %s\n", what, detail.toUtf8().constData());
    std::abort();
}

#define FUZZ_EXPECT(condition, detail)                                                                                 \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            FuzzFailure(#condition, detail);                                                                           \
    } while (false)
