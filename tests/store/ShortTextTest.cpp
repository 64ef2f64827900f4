// Texts repeated in messages: one line, cut to a readable length, never half a
// character.
#include "store/ShortText.h"

#include <gtest/gtest.h>

namespace {

TEST(ShortText, OneLineAndAReadableLength)
{
    const QString eighty(80, QLatin1Char('a'));
    struct {
        QString text;
        QString shown;
    } cases[] = {
        {QStringLiteral("Baetidae"), QStringLiteral("Baetidae")},
        {eighty, eighty},
        {eighty + QStringLiteral("b"), eighty + QStringLiteral("…")},
        {QStringLiteral("dos\nlíneas\tcon\r\ntab"), QStringLiteral("dos líneas con  tab")},
        // A character of two code units (𝔸) at the cut is left out whole.
        {QString(79, QLatin1Char('a')) + QStringLiteral("𝔸𝔸"), QString(79, QLatin1Char('a')) + QStringLiteral("…")},
        {QString(78, QLatin1Char('a')) + QStringLiteral("𝔸c"), QString(78, QLatin1Char('a')) + QStringLiteral("𝔸…")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortText(c.text), c.shown) << c.text.toStdString();
}

} // namespace
