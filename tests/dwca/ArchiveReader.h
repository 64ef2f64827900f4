#pragma once
// Reads a Darwin Core archive back the way a portal does: unpacked by a zip reader of
// its own (Python's zipfile), then meta.xml says which file is the core and which are
// extensions, their row types, separators, header lines, the id column and the term of
// every column; the rows are read through that description alone.
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

struct ArchiveTable {
    QString location;
    QString rowType;
    bool core = false;
    int idIndex = -1;
    QMap<QString, int> termIndex; // term URI -> column
    QStringList header;
    QList<QStringList> rows;
    int badRows = 0; // rows whose number of fields is not the header's

    QString id(const QStringList& row) const { return row.value(idIndex); }
    // The value of a term in a row ("" when the term has no column).
    QString value(const QStringList& row, const QString& termName) const;
};

struct ReadArchive {
    QString error; // empty when the archive was read
    QTemporaryDir folder; // the unpacked files
    QStringList entries;
    QString metadataFile;
    QList<ArchiveTable> tables;
    const ArchiveTable* table(const QString& rowTypeName) const; // "Event", "Occurrence"...
};

// Unpacks and reads an archive; error says what failed.
void ReadDarwinCoreArchive(const QString& zipPath, ReadArchive& archive);

// The schemas and term lists copied under tests/dwca/standards.
QString StandardsFolder();
