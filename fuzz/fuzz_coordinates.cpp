// Coordinates as typed in the stations form: a value is read only within its axis's
// range, and a text read for one axis is the same number whatever the blanks around it.
#include "fuzz/FuzzSupport.h"

#include "store/CoordinateText.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    if (size > 1024)
        return 0;
    const QString text = FuzzText(data, size);
    const std::optional<double> latitude = ReadLatitude(text);
    FUZZ_EXPECT(!latitude || (std::isfinite(*latitude) && std::abs(*latitude) <= 90), text);
    const std::optional<double> longitude = ReadLongitude(text);
    FUZZ_EXPECT(!longitude || (std::isfinite(*longitude) && std::abs(*longitude) <= 180), text);
    const QString padded = QStringLiteral("  ") + text + QStringLiteral(" ");
    FUZZ_EXPECT(ReadLatitude(padded) == latitude, text);
    FUZZ_EXPECT(ReadLongitude(padded) == longitude, text);
    return 0;
}
