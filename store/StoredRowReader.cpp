#include "store/StoredRowReader.h"

#include "store/SqliteStatement.h"

namespace {

// The selection as conditions joined by AND over the samples (m) and their stations
// (e), one ? per value in the order: the station codes, from, to.
QStringList SelectionConditions(const SampleSelection& selection)
{
    QStringList conditions;
    if (!selection.stationCodes.isEmpty()) {
        QStringList marks;
        for (qsizetype i = 0; i < selection.stationCodes.size(); ++i)
            marks << QStringLiteral("?");
        // Codigo compares without regard to letter case, as everywhere in the program.
        conditions << QStringLiteral("e.Codigo IN (%1)").arg(marks.join(QLatin1Char(',')));
    }
    if (selection.from.isValid())
        conditions << QStringLiteral("substr(m.Fecha, 1, 10) >= ?");
    if (selection.to.isValid())
        conditions << QStringLiteral("substr(m.Fecha, 1, 10) <= ?");
    return conditions;
}

QString WithConditions(const QString& select, QStringList conditions, const QString& more)
{
    if (!more.isEmpty())
        conditions << more;
    return conditions.isEmpty() ? select : select + QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

// Binds the selection's values; answers the place of the next placeholder.
int BindSelection(SqliteStatement& s, const SampleSelection& selection)
{
    int index = 0;
    // An empty code is looked for as an empty text, never as NULL.
    for (const QString& code : selection.stationCodes)
        s.bindText(index++, code.isNull() ? QStringLiteral("") : code);
    for (const QDate& date : {selection.from, selection.to}) {
        if (date.isValid())
            s.bindText(index++, date.toString(Qt::ISODate));
    }
    return index;
}

} // namespace

std::unique_ptr<SqliteStatement> StoredRowReader::prepare(const Database& db, const Read& read,
                                                          const SampleSelection& selection)
{
    auto statement = std::make_unique<SqliteStatement>(
        db, WithConditions(read.select, SelectionConditions(selection), read.condition) + read.order);
    const int next = BindSelection(*statement, selection);
    if (!read.condition.isEmpty())
        statement->bindText(next, read.conditionValue);
    return statement;
}

StoredRowReader::StoredRowReader(const Database& db, const Read& read, const SampleSelection& selection)
    : TypedRowCursor(prepare(db, read, selection))
{
}

qint64 StoredRowReader::count(const Database& db, const QString& select, const SampleSelection& selection)
{
    SqliteStatement counter(db, WithConditions(select, SelectionConditions(selection), {}));
    BindSelection(counter, selection);
    return counter.next() ? counter.int64(0) : 0;
}
