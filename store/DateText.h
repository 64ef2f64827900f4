#pragma once
#include <QDate>
#include <QLocale>
#include <QString>

// The one way the program writes a date for the user, in lists, fields, the clipboard
// and the sample code alike: the order and separators of the locale's short format,
// with the year in four digits (15/5/2019 in Spanish, 5/15/2019 in English). A two-digit
// year would read back as another century.
QString DisplayDateFormat(const QLocale& locale = QLocale());
QString DisplayDateText(const QDate& date, const QLocale& locale = QLocale());
