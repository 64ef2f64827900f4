/*
 * ReadDecimalEitherSeparator takes a comma or a point as the decimal mark. ReadLocaleNumber takes
 * a number only where the locale leaves no doubt. Each case lists what all three readings must
 * give, and an empty optional means the text is refused.
 */
#include "store/DecimalText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Reading {
    const char* text;
    std::optional<double> either;  // ReadDecimalEitherSeparator
    std::optional<double> spanish; // ReadLocaleNumber, Spanish locale
    std::optional<double> english; // ReadLocaleNumber, English locale
};

} // namespace

// "1.5000" reads as 1.5 even in Spanish, because four digits after the point cannot be a thousands
// group. Text that is grouped, empty, out of range or not a number is refused by every reading.
TEST(DecimalTextTest, NumbersReadInEitherConventionOnlyWhereThatIsSafe)
{
    const std::optional<double> none;
    const Reading cases[] = {
        {"3,5", 3.5, 3.5, 3.5},
        {"3.5", 3.5, 3.5, 3.5},
        {"-22.481", -22.481, none, -22.481},   // a point then three digits: grouping in Spanish
        {"-22,481", -22.481, -22.481, none},
        {"1.500", 1.5, none, 1.5},             // either a thousand and a half or 1.5: not guessed
        {"1,500", 1.5, 1.5, none},
        {"1.5000", 1.5, 1.5, 1.5},
        {"12", 12, 12, 12},
        {" 7 ", 7, 7, 7},
        {"-23,1012", -23.1012, -23.1012, -23.1012},
        {"1e-05", 1e-05, 1e-05, 1e-05},
        {"1.234,5", none, none, none},         // grouped: never in these fields
        {"1,2,3", none, none, none},
        {"", none, none, none},
        {"abc", none, none, none},
        {"1e999", none, none, none},
        {"nan", none, none, none},
    };
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const Reading& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadDecimalEitherSeparator(QString::fromUtf8(c.text)), c.either);
        EXPECT_EQ(ReadLocaleNumber(QString::fromUtf8(c.text), spanish), c.spanish);
        EXPECT_EQ(ReadLocaleNumber(QString::fromUtf8(c.text), english), c.english);
    }
}
