#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <vector>

class PgConnection;

// One change of a station, sample or line as the server recorded it (Tbl_Cambios).
struct RecordedChange {
    qint64 id = 0;
    QDateTime when;
    QString user;
    QString table;   // "tbl_estaciones", "tbl_muestra", "tbl_muestradat"
    QChar operation; // 'I' inserted, 'U' updated, 'D' deleted
    qint64 rowId = 0;
    std::optional<qint64> stationId;
    std::optional<qint64> sampleId;
    QVariantMap before; // column (lower case) -> value; empty for an insert
    QVariantMap after;  // empty for a delete

    // The columns whose values differ between before and after, in name order.
    QStringList changedColumns() const;
};

// Which changes to read; every condition given must hold.
struct ChangeFilter {
    std::optional<QDateTime> since;
    std::optional<qint64> stationId; // the station's own changes, its samples' and their lines'
    std::optional<qint64> sampleId;  // the sample's own changes and its lines'
    int limit = 0;                   // the most recent ones only, when above 0
};

// The changes, oldest first.
std::vector<RecordedChange> ReadChanges(const PgConnection& connection, const ChangeFilter& filter);

// The same on a database named by a libpq connection string, checked before it is
// read (ServerDatabase::CheckSchema). stationCode, when given, names the station as
// the user writes it (letter case ignored) or by its identifier; a code that names no
// station, or several, raises DatabaseError.
std::vector<RecordedChange> ReadChanges(const QString& conninfo, ChangeFilter filter, const QString& stationCode = {});

// A line a person reads: "14/12/2026 10:32:05  campo2  modificó el muestreo 41 (M-07): autor «A» → «B»".
QString DescribeChange(const RecordedChange& change);
