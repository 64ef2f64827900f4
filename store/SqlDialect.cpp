/*
 * Bridges the embedded file's SQL and the server's. It picks the column that keeps insertion
 * order, maps the server's lower-case names back to the schema's spelling, maps server column
 * types to the file's declared types, and renames the NOCASE collation. The spelling table is
 * built once, on the first call, from the schema resource with its comment lines dropped.
 */
#include "store/SqlDialect.h"

#include "store/Database.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace SqlDialect {

QString InsertionOrder(const Database& db)
{
    return db.isServer() ? QStringLiteral("ctid") : QStringLiteral("rowid");
}

QString FileSpelling(const QString& name)
{
    // Every name of the file's schema that has a capital letter, by its lower case:
    // tables, columns and the saved queries' column names.
    static const QHash<QString, QString> spellings = [] {
        InitStoreResources();
        QHash<QString, QString> found;
        QFile schema(QStringLiteral(":/store/Schema.sql"));
        // If the resource cannot be opened, the table is empty, so every name is returned as
        // given.
        if (!schema.open(QIODevice::ReadOnly))
            return found;
        QString text;
        // Comment lines are dropped so that words in them add no spellings.
        for (const QString& line : QString::fromUtf8(schema.readAll()).split(QLatin1Char('\n')))
            if (!line.trimmed().startsWith(QLatin1String("--")))
                text += line + QLatin1Char('\n');
        static const QRegularExpression word(QStringLiteral("\"?[A-Za-z_][A-Za-z0-9_.]*\"?"));
        for (auto it = word.globalMatch(text); it.hasNext();) {
            QString w = it.next().captured(0);
            w.remove(QLatin1Char('"'));
            // Only mixed-case words are kept. "CodMuestra" differs from both "codmuestra" and
            // "CODMUESTRA", while all-caps keywords such as "INTEGER" and all-lower words are
            // skipped.
            if (w != w.toLower() && w != w.toUpper())
                found.insert(w.toLower(), w);
        }
        // Added by the program after the schema was first written.
        found.insert(QStringLiteral("tbl_graficosresultado"), QStringLiteral("Tbl_GraficosResultado"));
        found.insert(QStringLiteral("imagen"), QStringLiteral("Imagen"));
        return found;
    }();
    return spellings.value(name, name);
}

QString FileDeclaredType(const QString& serverType)
{
    const QString t = serverType.toLower();
    if (t == QLatin1String("bigint") || t == QLatin1String("integer"))
        return QStringLiteral("INTEGER");
    if (t == QLatin1String("smallint"))
        return QStringLiteral("SMALLINT");
    if (t == QLatin1String("double precision") || t == QLatin1String("real") || t == QLatin1String("numeric"))
        return QStringLiteral("DOUBLE");
    if (t == QLatin1String("boolean"))
        return QStringLiteral("BOOLEAN");
    if (t == QLatin1String("date"))
        return QStringLiteral("DATE");
    if (t == QLatin1String("bytea"))
        return QStringLiteral("BLOB");
    if (t == QLatin1String("text"))
        return QStringLiteral("MEMO");
    if (t.startsWith(QLatin1String("character varying")))
        return QStringLiteral("VARCHAR") + t.mid(int(qstrlen("character varying")));
    if (t.startsWith(QLatin1String("timestamp")))
        return QStringLiteral("DATETIME");
    return serverType.toUpper();
}

QString ForServer(const QString& sql)
{
    // A statement without the word is returned unchanged, before the regular expression runs.
    if (!sql.contains(QLatin1String("NOCASE"), Qt::CaseInsensitive))
        return sql;
    static const QRegularExpression nocase(QStringLiteral("\\bCOLLATE\\s+NOCASE\\b"), QRegularExpression::CaseInsensitiveOption);
    QString adapted = sql;
    adapted.replace(nocase, QStringLiteral("COLLATE hidroval_nocase"));
    return adapted;
}

} // namespace SqlDialect
