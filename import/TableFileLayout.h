#pragma once
#include "import/ColumnMapping.h"
#include "import/TableFile.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

// A table read from a file, laid out as the clipboard import reads a spreadsheet copy,
// so that it goes through the same names review, plan, duplicate check and writing as
// a paste.

// A table already in the clipboard's layout (station codes, vegetation types and dates
// in its first rows, then one row per taxon; or names and quantities): its rows as tab-
// separated lines, dates as yyyy-mm-dd and numbers written in the locale.
QString WideTableText(const TableFile& table, const QLocale& locale);

struct LongTableConversion {
    QString text;       // the multi-sample layout: one column per sample, one row per taxon
    QStringList errors; // each names its row and column; nothing is imported while any remains
    int samples = 0;
    int rowsRead = 0;   // rows that gave a quantity
    bool campaignRow = false;
    // The quantification type of every sample, when the file gives one.
    std::optional<int> quantificationType;
};

// One sample per station, date and campaign, in the order they first appear; one row per
// taxon as the file writes it (a taxon given twice for one sample takes a second row, so
// that the review combines them and says so). Every value goes through the mapping's
// translations first. Refused, each with its row and column: a station or a taxon that
// is empty, a quantity that is no number or is negative, a date that is no date, a
// vegetation type other than P or B (or two of them for one station), a quantification
// type other than 0 to 3 or two types in one file, a campaign over 100 characters; and
// a mapping without a station, a taxon or a quantity.
LongTableConversion ConvertLongTable(const TableFile& table, const ColumnMapping& mapping, const QLocale& locale);

// A number as the clipboard import reads it back in the locale: its decimal separator,
// no group separators, up to 15 significant digits.
QString LocaleNumberText(double value, const QLocale& locale);
