#pragma once
// A small database with everything an export has to carry unchanged: names holding
// quotes, commas, semicolons, tabs and line breaks, a station not located, a sample
// with stored results, one never computed, true zeros, a line whose taxon is not in
// the reference list; and the way back from the written files (read_back.py).
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QVariant>

struct ExportFixture {
    ExportFixture();
    TestDatabase t;
    // The rows the export must hold, in order; a null QVariant is an empty cell.
    QList<QVariantList> resultsRows() const;
    QList<QVariantList> linesRows() const;
};

// The file read back by tests/export/read_back.py (openpyxl for .xlsx, Python's csv
// module for .csv). Empty when the reader is not available (openpyxl missing).
QJsonObject ReadBack(const QString& path, char separator = ',');
bool OpenpyxlAvailable();
