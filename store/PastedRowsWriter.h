#pragma once
#include <QDate>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class Database;
class SqliteStatement;

// Writes the stations, samples and lines of a paste of many samples: each kind of row
// with one statement, prepared at its first row and bound again for every other, and
// reads a written sample back as the table holds it. It runs inside the caller's
// transaction and edit (it begins none of its own), so that undoing the paste takes
// every row back at once. Identifiers are the caller's. Failures raise DatabaseError.
class PastedRowsWriter {
public:
    explicit PastedRowsWriter(const Database& db);
    ~PastedRowsWriter();
    PastedRowsWriter(const PastedRowsWriter&) = delete;
    PastedRowsWriter& operator=(const PastedRowsWriter&) = delete;

    // A new station whose numbers (coordinates, altitude) are 0, as the station's
    // insert rule sets them.
    void addStation(int id, const QString& code, const QString& name, const QString& vegetation);

    // A new sample of a station, its results left empty until it is computed. No date
    // and an empty campaign are stored as none (NULL); a date as its ISO text.
    void addSample(int id, int stationId, const std::optional<QDate>& date, int quantificationType,
                   const QString& campaign);

    // A new line. An empty remark and an empty pasted text are stored as none (NULL);
    // the remark column holds 255 characters, and a longer remark (names joined from
    // several rows) is cut there. The pasted text is left out where the database has
    // no column for it (one made by an earlier version and opened read-only).
    void addLine(int id, int sampleId, int taxonId, double quantity, const QString& remark, const QString& pastedText);

    // The fields of a sample that its computation starts from, as the table holds
    // them (as QtSql reads them). A sample not there raises DatabaseError.
    struct StoredSample {
        QVariant stationId; // IDEstacion
        QVariant date;      // Fecha
        QVariant type;      // TipoCuantificacion
        QVariant campaign;  // Campana
    };
    StoredSample storedSample(int id);

private:
    const Database& db;
    std::unique_ptr<SqliteStatement> insertStation;
    std::unique_ptr<SqliteStatement> insertSample;
    std::unique_ptr<SqliteStatement> insertLine;
    bool pastedTextColumn = false;
    std::unique_ptr<SqliteStatement> readSample;
};
