#pragma once
// Tab-separated output of the listing commands: one header line, then one line per
// row, fields in the order of the header. A field never holds a raw tab or line
// break (they are written \t, \n and \r, and a backslash \\), so every line is one
// row for cut, awk, R's read.delim or pandas. Numbers are the shortest text that
// reads back as the same double, with "." decimals; dates are ISO (AAAA-MM-DD); a
// value that is not there is an empty field.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTextStream>

QString TabField(const QString& text);
QString TabNumber(double value); // empty for the store's "no data" value and for NaN or infinity
QString TabDate(const QDate& date);
void WriteTabLine(QTextStream& out, const QStringList& fields); // fields already made with the functions above
