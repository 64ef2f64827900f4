#pragma once
#include <QDate>
#include <QLocale>
#include <QString>

// A metric value as the results grid, the report and the clipboard show it: "N/D"
// for NoDataValue (exact equality); otherwise, for 0 to 6 decimals, the value rounded
// half away from zero to that many decimals, thousands grouped and at least one
// integer digit, with the locale's separators (1234.5 with 2 decimals: "1.234,50" in
// Spanish, "1,234.50" in English); for any other number of decimals the general
// format (FormatGeneral).
QString FormatMetric(double value, int decimals, const QLocale& locale = QLocale());

// The shortest general form of a number (up to 15 significant digits), with the
// locale's decimal separator and no grouping: 50, -3, 0,25.
QString FormatGeneral(double value, const QLocale& locale = QLocale());

// The date of a sample as its date field shows it, which is how every date is shown
// (DisplayDateFormat: the locale's short date with the year in full, 18/12/2012), so
// that the sample code names one date only.
QString SampleDateFormat(const QLocale& locale = QLocale());
QString SampleDateText(const QDate& date, const QLocale& locale = QLocale());
