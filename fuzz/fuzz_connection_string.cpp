// The "key=value;" connection string of the settings file.
#include "fuzz/FuzzSupport.h"

#include "store/ConnectionString.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    if (size > 4096)
        return 0;
    const QString text = FuzzText(data, size);
    const QString source = ConnectionString::value(text, QStringLiteral("Data Source"));
    (void)ConnectionString::value(text, QStringLiteral("Provider"));
    (void)ConnectionString::value(text, QString());
    // Any path written into a connection string reads back as itself.
    if (!source.isEmpty())
        FUZZ_EXPECT(ConnectionString::value(ConnectionString::forFile(source), QStringLiteral("Data Source")) == source,
                    source);
    return 0;
}
