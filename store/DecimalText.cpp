/*
 * Reads numbers typed with a point or a comma as the decimal separator. ReadDecimalEitherSeparator
 * checks the text's shape, turns a comma into a point and parses in the C locale. ReadLocaleNumber
 * reads in the locale first and falls back to that function only when the other separator appears
 * once and cannot be a thousands group.
 */
#include "store/DecimalText.h"

#include <QRegularExpression>

#include <cmath>

std::optional<double> ReadDecimalEitherSeparator(const QString& textIn)
{
    // Accepts "3.", ",5" and "1e3", but not two separators ("1.2.3") or a group separator.
    static const QRegularExpression shape(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d+)?$"));
    QString text = textIn.trimmed();
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> ReadLocaleNumber(const QString& textIn, const QLocale& locale)
{
    const QString text = textIn.trimmed();
    QLocale reading = locale;
    // Without this, "1.500" in a Spanish locale would read as 1500.
    reading.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = reading.toDouble(text, &ok);
    if (ok)
        return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
    const QString own = locale.decimalPoint();
    const QChar other = own == QLatin1String(",") ? QLatin1Char('.') : QLatin1Char(',');
    if (text.count(other) != 1 || text.contains(own))
        return std::nullopt;
    // In a Spanish locale "1.500" stops here, while "1.5" and "1.5000" go on and read as 1.5.
    static const QRegularExpression threeDigits(QStringLiteral("[.,]\\d{3}(?!\\d)"));
    if (threeDigits.match(text).hasMatch())
        return std::nullopt; // a thousands group as much as a decimal part
    return ReadDecimalEitherSeparator(text);
}
