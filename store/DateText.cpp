#include "store/DateText.h"

#include <QRegularExpression>

// Widens every run of y in the locale's short date format to yyyy, and writes dates with that
// format.
QString DisplayDateFormat(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    static const QRegularExpression year(QStringLiteral("y+"));
    format.replace(year, QStringLiteral("yyyy"));
    return format;
}

QString DisplayDateText(const QDate& date, const QLocale& locale)
{
    return locale.toString(date, DisplayDateFormat(locale));
}
