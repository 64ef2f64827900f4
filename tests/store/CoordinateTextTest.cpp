#include "store/CoordinateText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Reading {
    const char* text;
    std::optional<double> latitude;  // ReadLatitude
    std::optional<double> longitude; // ReadLongitude
};

constexpr double dms(double d, double m, double s = 0) { return d + m / 60.0 + s / 3600.0; }

void ExpectReading(const std::optional<double>& got, const std::optional<double>& expected)
{
    ASSERT_EQ(got.has_value(), expected.has_value()) << (got ? *got : 0.0);
    if (expected) {
        EXPECT_NEAR(*got, *expected, 1e-9);
    }
}

} // namespace

TEST(CoordinateTextTest, DecimalAndSexagesimalFormsGiveDecimalDegrees)
{
    const std::optional<double> none;
    const Reading cases[] = {
        // decimal degrees, either separator, as before
        {"-22.4811", -22.4811, -22.4811},
        {"-65,5932", -65.5932, -65.5932},
        {" 0 ", 0.0, 0.0},
        {"−22.5", -22.5, -22.5}, // the typographic minus
        // degrees, minutes and seconds, with every way of writing the marks
        {"22°28'52\"S", -dms(22, 28, 52), none},
        {"22°28'52\" S", -dms(22, 28, 52), none},
        {"22º28′52″S", -dms(22, 28, 52), none},
        {"22°28’52”s", -dms(22, 28, 52), none},
        {"22°28'52''S", -dms(22, 28, 52), none},
        {"22 28 52 S", -dms(22, 28, 52), none},
        {"22°28'52,5\"S", -dms(22, 28, 52.5), none},
        {"S 22°28'52\"", -dms(22, 28, 52), none},
        {"22°28'52\"N", dms(22, 28, 52), none},
        {"22°28'52\"", dms(22, 28, 52), dms(22, 28, 52)},
        // degrees and decimal minutes
        {"22 28.87 S", -dms(22, 28.87), none},
        {"22 28,87 S", -dms(22, 28.87), none},
        {"22°28,87'S", -dms(22, 28.87), none},
        // degrees and minutes, a sign instead of a letter
        {"-65°12'W", none, -dms(65, 12)},
        {"-65°12'", -dms(65, 12), -dms(65, 12)},
        {"65°12'O", none, -dms(65, 12)}, // oeste
        {"65°12'E", none, dms(65, 12)},
        {"65 12 w", none, -dms(65, 12)},
        {"W65°12'", none, -dms(65, 12)},
        // decimal degrees with a mark or a letter
        {"22,4811° S", -22.4811, none},
        {"65.5932W", none, -65.5932},
        {"179°59'59\"E", none, dms(179, 59, 59)},
        {"90°S", -90.0, none},
        // a sign that agrees with the letter is taken; one that contradicts it is not
        {"-22 28 S", -dms(22, 28), none},
        {"-22 28 N", none, none},
        {"+22 28 S", none, none},
        {"-65 12 E", none, none},
        // minutes and seconds out of range
        {"22°60'S", none, none},
        {"22°28'60\"S", none, none},
        {"22 75.5 S", none, none},
        // beyond the poles and the antimeridian
        {"90°30'S", none, none},
        {"90°30'", none, dms(90, 30)},
        {"91", none, 91.0},
        {"-22481", none, none},
        {"180°0'1\"W", none, none},
        {"181 W", none, none},
        // junk
        {"", none, none},
        {"S", none, none},
        {"abc", none, none},
        {"22°28'52\"X", none, none},
        {"N 22 28 S", none, none},          // two letters
        {"22.5°30'S", none, none},          // decimals before the last part
        {"22'28°S", none, none},            // marks out of order
        {"22°28'52\"13 S", none, none},     // a fourth part
        {"22°28'S 65°12'W", none, none},    // both coordinates in one field
        {"22..5", none, none},
        {"22, S", none, none},
        {"1e999", none, none},
        {"nan", none, none},
        {"22°28'52\"S ;", none, none},
    };
    for (const Reading& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        {
            SCOPED_TRACE("latitude");
            ExpectReading(ReadLatitude(text), c.latitude);
        }
        {
            SCOPED_TRACE("longitude");
            ExpectReading(ReadLongitude(text), c.longitude);
        }
    }
}
