/*
 * GoogleTest calls these PrintTo overloads to show Qt values readably in failure messages, each
 * value written as text instead of raw bytes.
 */
#pragma once
#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>

// Readable failure messages for Qt values in GoogleTest.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']'; }
// A null QVariant prints as NULL; any other prints as its type name, a colon and its text, so an
// int 3 prints as int:3.
inline void PrintTo(const QVariant& v, std::ostream* os)
{
    *os << (v.isNull() ? std::string("NULL") : std::string(v.typeName()) + ":" + v.toString().toStdString());
}
inline void PrintTo(const QColor& c, std::ostream* os) { *os << "rgb(" << c.red() << ", " << c.green() << ", " << c.blue() << ')'; }
