#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <span>

class Database;
class SqliteStatement;

// Writes what a computation stores in a sample straight into Tbl_Muestra, for batch
// work on many samples: the numeric results, the sample code and the other result
// fields (those whose name begins with "R_"). The two writes every computation makes
// are prepared once, with their values bound by position.
class SampleResultUpdates {
public:
    // `numericColumns`: the numeric result fields, in the order their values come.
    SampleResultUpdates(const Database& db, const QStringList& numericColumns);
    ~SampleResultUpdates();
    SampleResultUpdates(const SampleResultUpdates&) = delete;
    SampleResultUpdates& operator=(const SampleResultUpdates&) = delete;

    // The columns whose name begins with "R_", as the table defines them.
    const QStringList& resultColumns() const { return rColumns; }
    // Whether the table has R_GraphResult, the field that refers to the index picture.
    bool hasPictureColumn() const { return pictureColumn >= 0; }

    // Every numeric result set to NULL.
    void clearNumbers(qint64 sampleId);
    // CodMuestra set to `code`; the numeric results to `numbers`, one for each numeric
    // column (nothing: NULL; an empty span: every one NULL); R_GraphResult to `picture`
    // (a null array: NULL); every other "R_" field to NULL. Setting a picture needs
    // hasPictureColumn().
    void writeCodeAndResults(qint64 sampleId, const QString& code, std::span<const std::optional<double>> numbers,
                             const QByteArray& picture);

private:
    const Database& db;
    QStringList numericColumns;
    QStringList rColumns;
    QStringList otherRColumns; // the "R_" columns that are not numeric results
    int pictureColumn = -1;    // R_GraphResult's place among otherRColumns
    std::unique_ptr<SqliteStatement> clearNumbersStatement;
    std::unique_ptr<SqliteStatement> codeAndResultsStatement;
};
