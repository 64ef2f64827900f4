// The version stamp a server sends, as the update check reads it: any bytes, any
// encoding mark, any line ends.
#include "fuzz/FuzzSupport.h"

#include "update/VersionStamp.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    // The check never keeps more than a few KiB of a stamp.
    if (size > 64 * 1024)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = DecodeStampText(bytes);
    const QString stamp = RebuildStampLines(bytes);
    FUZZ_EXPECT(stamp.isEmpty() == text.isEmpty(), stamp);
    // Every line of the rebuilt stamp, the last one included, ends with CR LF, and no
    // other CR or LF is left.
    if (!stamp.isEmpty())
        FUZZ_EXPECT(stamp.endsWith(QLatin1String("\r\n")), stamp);
    for (qsizetype i = 0; i < stamp.size(); ++i) {
        if (stamp.at(i) == QLatin1Char('\r'))
            FUZZ_EXPECT(i + 1 < stamp.size() && stamp.at(i + 1) == QLatin1Char('\n'), stamp);
        if (stamp.at(i) == QLatin1Char('\n'))
            FUZZ_EXPECT(i > 0 && stamp.at(i - 1) == QLatin1Char('\r'), stamp);
    }
    return 0;
}
