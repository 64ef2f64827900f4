#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// Reads comma-separated text: fields may be quoted with double quotes, and a quoted
// field may hold commas, doubled quotes and line breaks. Returns one list per record.
QList<QStringList> ReadCsv(const QString& text);
