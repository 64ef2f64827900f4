#pragma once
#include "store/Database.h"

#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

// Every row of every table of a database, every column (pictures included), in key
// order: two dumps are equal when the stored data is. A table with no row counts as
// absent, so a table created empty along the way does not tell two states apart.
using TableDump = QMap<QString, QList<QVariantList>>;

inline TableDump DumpTables(const Database& db)
{
    TableDump dump;
    QStringList tables;
    QSqlQuery names = db.exec(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name"));
    while (names.next())
        tables << names.value(0).toString();
    for (const QString& table : std::as_const(tables)) {
        QSqlQuery rows = db.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
        QList<QVariantList> all;
        while (rows.next()) {
            QVariantList row;
            const QSqlRecord record = rows.record();
            for (int c = 0; c < record.count(); ++c)
                row << rows.value(c);
            all << row;
        }
        if (!all.isEmpty())
            dump.insert(table, all);
    }
    return dump;
}

// The tables whose rows differ between two dumps, for a failure message.
inline QStringList DifferingTables(const TableDump& a, const TableDump& b)
{
    QStringList names;
    QStringList all = a.keys() + b.keys();
    all.removeDuplicates();
    for (const QString& t : std::as_const(all))
        if (a.value(t) != b.value(t))
            names << t;
    return names;
}
