/*
 * Builds, from the table's columns at construction, the list of numeric result columns given by
 * the caller and the list of the other "R_" columns, then writes one sample's results with two
 * UPDATE statements. Each statement is prepared on its first call and kept for every later call.
 * writeCodeAndResults binds its values in the same order its SET list was built: the numeric
 * results, then CodMuestra, then the other "R_" columns, then the ID.
 */
#include "store/SampleResultUpdates.h"

#include "store/DatabaseError.h"
#include "store/QueryHelpers.h"
#include "store/SqliteStatement.h"
#include "store/TableColumns.h"

SampleResultUpdates::SampleResultUpdates(const Database& db, const QStringList& numeric) : db(db)
{
    for (const QString& c : numeric)
        numericColumns << CheckedIdentifier(c);
    for (const TableColumn& column : TableColumns(db, QStringLiteral("Tbl_Muestra"))) {
        if (column.name.startsWith(QLatin1String("R_"), Qt::CaseSensitive))
            rColumns << CheckedIdentifier(column.name);
    }
    // A column counts as numeric only when it is named exactly as given. With R_ABI, R_GraphResult
    // and R_X in the table and {R_ABI} as numeric, otherRColumns is R_GraphResult, R_X and
    // pictureColumn is 0.
    for (const QString& name : rColumns) {
        if (!numericColumns.contains(name))
            otherRColumns << name;
    }
    // indexOf gives -1 when the column is absent, which hasPictureColumn reads as no picture
    // field.
    pictureColumn = int(otherRColumns.indexOf(QStringLiteral("R_GraphResult")));
}

SampleResultUpdates::~SampleResultUpdates() = default;

void SampleResultUpdates::clearNumbers(qint64 sampleId)
{
    // The columns are fixed at construction, so the SQL built here fits every later call.
    if (!clearNumbersStatement) {
        QStringList assignments;
        for (const QString& c : numericColumns)
            assignments << c + QStringLiteral("=NULL");
        clearNumbersStatement = std::make_unique<SqliteStatement>(
            db, QStringLiteral("UPDATE Tbl_Muestra SET ") + assignments.join(QLatin1Char(','))
                    + QStringLiteral(" WHERE ID=?"));
    }
    clearNumbersStatement->bindInt64(0, sampleId);
    clearNumbersStatement->run();
}

void SampleResultUpdates::writeCodeAndResults(qint64 sampleId, const QString& code,
                                              std::span<const std::optional<double>> numbers,
                                              const QByteArray& picture)
{
    // An empty span stands for every numeric result NULL; any other size must match exactly, so 2
    // values for 3 columns throws before anything is bound.
    if (!numbers.empty() && numbers.size() != size_t(numericColumns.size()))
        throw DatabaseError(QStringLiteral("Se esperaban %1 resultados numéricos y llegaron %2.")
                                .arg(numericColumns.size())
                                .arg(numbers.size()));
    if (!picture.isNull() && pictureColumn < 0)
        throw DatabaseError(QStringLiteral("La tabla Tbl_Muestra no tiene el campo R_GraphResult."));
    if (!codeAndResultsStatement) {
        QStringList assignments;
        for (const QString& c : numericColumns)
            assignments << c + QStringLiteral("=?");
        assignments << QStringLiteral("CodMuestra=?");
        for (const QString& c : otherRColumns)
            assignments << c + QStringLiteral("=?");
        codeAndResultsStatement = std::make_unique<SqliteStatement>(
            db, QStringLiteral("UPDATE Tbl_Muestra SET ") + assignments.join(QLatin1Char(','))
                    + QStringLiteral(" WHERE ID=?"));
    }
    SqliteStatement& q = *codeAndResultsStatement;
    int at = 0;
    // `at` runs on across the groups: with 3 numeric and 2 other columns the numbers take 0 to 2,
    // the code 3, the other columns 4 and 5, and the ID 6.
    for (qsizetype i = 0; i < numericColumns.size(); ++i, ++at) {
        if (!numbers.empty() && numbers[size_t(i)])
            q.bindDouble(at, *numbers[size_t(i)]);
        else
            q.bindNull(at);
    }
    q.bindText(at++, code);
    // Every other "R_" column is set on each write, so results a sample held before do not survive
    // it.
    for (int i = 0; i < otherRColumns.size(); ++i, ++at) {
        if (i == pictureColumn)
            q.bindBlob(at, picture);
        else
            q.bindNull(at);
    }
    q.bindInt64(at, sampleId);
    q.run();
}
