#include "metrics/MetricFormat.h"

#include "metrics/SampleMetrics.h"
#include "store/DateText.h"


#include <cmath>
#include <cstdio>

namespace {

// The decimal digits of |value| rounded half away from zero to `decimals` places,
// as an integer part and a fraction part. The rounding works on the value's
// 15-significant-digit decimal form, so a number such as 2.675 (stored as
// 2.67499999...) rounds to 2.68, as the person who typed it expects.
void RoundedDigits(double value, int decimals, QString& integerPart, QString& fractionPart)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    // buffer: d.dddddddddddddde[+-]xx
    QString text = QString::fromLatin1(buffer);
    const int e = text.indexOf(QLatin1Char('e'));
    const int exponent = text.mid(e + 1).toInt();
    QString digits = text.left(e).remove(QLatin1Char('.')); // 15 digits, value = 0.digits x 10^(exponent+1)
    int pointAt = exponent + 1;                              // digits before the decimal point
    if (pointAt < 0) {
        digits.prepend(QString(-pointAt, QLatin1Char('0')));
        pointAt = 0;
    }
    if (digits.size() < pointAt + decimals)
        digits.append(QString(pointAt + decimals - digits.size(), QLatin1Char('0')));
    const bool roundUp = digits.size() > pointAt + decimals && digits.at(pointAt + decimals) >= QLatin1Char('5');
    digits.truncate(pointAt + decimals);
    if (roundUp) {
        int i = digits.size() - 1;
        for (; i >= 0; --i) {
            if (digits.at(i) == QLatin1Char('9')) {
                digits[i] = QLatin1Char('0');
            } else {
                digits[i] = QChar(digits.at(i).unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            digits.prepend(QLatin1Char('1'));
            ++pointAt;
        }
    }
    integerPart = digits.left(pointAt);
    fractionPart = digits.mid(pointAt);
    while (integerPart.size() > 1 && integerPart.startsWith(QLatin1Char('0')))
        integerPart.remove(0, 1);
    if (integerPart.isEmpty())
        integerPart = QStringLiteral("0");
}

} // namespace

QString FormatGeneral(double value, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(value, 'g', 15);
}

QString FormatMetric(double value, int decimals, const QLocale& locale)
{
    if (value == NoDataValue)
        return QStringLiteral("N/D");
    if (decimals < 0 || decimals > 6 || !std::isfinite(value))
        return FormatGeneral(value, locale);

    QString integerPart, fractionPart;
    RoundedDigits(value, decimals, integerPart, fractionPart);

    // Grouping by thousands whatever the locale's minimum grouping: the pattern
    // groups every number of four digits or more.
    const QString group = locale.groupSeparator();
    QString grouped;
    for (int i = 0; i < integerPart.size(); ++i) {
        if (i > 0 && (integerPart.size() - i) % 3 == 0)
            grouped += group;
        grouped += integerPart.at(i);
    }
    QString text = grouped;
    if (decimals > 0)
        text += locale.decimalPoint() + fractionPart;
    // A value that rounds to zero shows no sign.
    auto allZero = [](const QString& digits) {
        for (QChar d : digits)
            if (d != QLatin1Char('0'))
                return false;
        return true;
    };
    const bool zero = allZero(integerPart) && allZero(fractionPart);
    if (value < 0 && !zero)
        text.prepend(locale.negativeSign());
    return text;
}

QString SampleDateFormat(const QLocale& locale)
{
    return DisplayDateFormat(locale);
}

QString SampleDateText(const QDate& date, const QLocale& locale)
{
    return DisplayDateText(date, locale);
}
