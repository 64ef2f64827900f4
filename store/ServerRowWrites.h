#pragma once
#include "store/DatabaseError.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class PgConnection;

// The tables whose rows the server versions: stations, samples and their lines.
enum class VersionedTable { Station, Sample, Line };

// A post refused because the row is no longer the one that was read: someone changed
// or deleted it since, or (for a new line) already added that taxon to the sample.
// Nothing of the post was written; the message says who and when, and the caller
// offers to reload the row.
class EditConflict : public DatabaseError {
public:
    enum class Kind { Changed, Deleted, AlreadyAdded };
    // user/when: who made the other change and when; an empty user when the server
    // kept no record of it (a row deleted before the history began). byYou: that
    // change came from the same user (another window or computer of theirs).
    EditConflict(VersionedTable table, Kind kind, qint64 rowId, const QString& user, const QDateTime& when, bool byYou);

    VersionedTable table() const { return tableValue; }
    Kind kind() const { return kindValue; }
    qint64 rowId() const { return row; }
    QString user() const { return who; }
    QDateTime when() const { return moment; }

private:
    VersionedTable tableValue;
    Kind kindValue;
    qint64 row;
    QString who;
    QDateTime moment;
};

// A row's key and version as the server gave them.
struct RowVersion {
    qint64 id = 0;
    int version = 0;
};

// Writes to one versioned table of a server database that never overwrite a change
// made since the row was read: an update or delete names the version it read and is
// refused with EditConflict when the row has another or is gone. Columns are given by
// name in any letter case and checked against the table's own; the row's version and
// its author are the server's to set and are refused here. Every value is bound.
class ServerRowWrites {
public:
    ServerRowWrites(const PgConnection& connection, VersionedTable table);

    // Adds a row and returns the key the server gave it (its sequence, unless values
    // name an ID) and its first version. A line of a taxon the sample already has is
    // refused with EditConflict (AlreadyAdded): one line per taxon in a sample.
    RowVersion insert(const QVariantMap& values) const;
    // Changes the row if it still has readVersion; returns its new version (the same
    // when no value changed).
    int update(qint64 id, int readVersion, const QVariantMap& values) const;
    // Deletes the row if it still has readVersion.
    void remove(qint64 id, int readVersion) const;
    // The row's version now, nothing when it is gone.
    std::optional<int> currentVersion(qint64 id) const;

    // The table's name on the server.
    static QString tableName(VersionedTable table);

private:
    // The server's names of the given columns, in the map's order; raises for a
    // column the table lacks or one the server keeps for itself.
    QStringList serverColumns(const QVariantMap& values) const;
    [[noreturn]] void raiseConflict(qint64 id) const;
    [[noreturn]] void raiseAlreadyAdded(const QVariantMap& values) const;

    const PgConnection& connection;
    VersionedTable table;
    QString name;
    QStringList columns;
};
