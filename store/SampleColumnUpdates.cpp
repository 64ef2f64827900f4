/*
 * Keeps one prepared UPDATE of Tbl_Muestra for each distinct list of columns and reuses it on
 * later writes with the same list. Values are bound by position, and the sample ID is bound last.
 */
#include "store/SampleColumnUpdates.h"

#include "store/Database.h"
#include "store/QueryHelpers.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

struct SampleColumnUpdates::Statements {
    QHash<QString, QSqlQuery> byShape; // by the list of columns set
};

SampleColumnUpdates::SampleColumnUpdates(const Database& db) : db(db), statements(std::make_unique<Statements>()) {}

SampleColumnUpdates::~SampleColumnUpdates() = default;

void SampleColumnUpdates::write(qint64 sampleId, const QStringList& columns, const QVariantList& values)
{
    // The key depends on order: ["A","B"] and ["B","A"] prepare two statements.
    const QString shape = columns.join(QLatin1Char(','));
    auto found = statements->byShape.find(shape);
    if (found == statements->byShape.end()) {
        QStringList assignments;
        for (const QString& c : columns)
            assignments << CheckedIdentifier(c) + QStringLiteral("=?");
        found = statements->byShape.insert(
            shape, db.query(QStringLiteral("UPDATE Tbl_Muestra SET ") + assignments.join(QLatin1Char(','))
                            + QStringLiteral(" WHERE ID=?")));
    }
    QSqlQuery& q = *found;
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    // The ID's mark follows the assignments, at position values.size(), so values must hold one
    // entry per column.
    q.bindValue(int(values.size()), sampleId);
    if (!q.exec()) {
        // The engine's own message is preferred; Qt's text is used when the engine gave none.
        QString text = q.lastError().databaseText();
        if (text.isEmpty())
            text = q.lastError().text();
        throw DatabaseError(text);
    }
}
