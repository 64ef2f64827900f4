/*
 * Reads the documents window's entries from Tbl_Docs: one section's rows with their identifier,
 * FileURL, thumbnail name and notes, and the notes of a single entry looked up by its FileURL.
 */
#include "store/DocumentStore.h"

#include "store/Database.h"

#include <QSqlQuery>

QList<StoredDocument> StoredDocumentsOfSection(const Database& db, const QString& sectionName)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, FileURL, ThumbnailFileName, Notes FROM Tbl_Docs "
                                         "WHERE SectionName=? ORDER BY ID ASC"),
                          {sectionName});
    QList<StoredDocument> entries;
    while (q.next())
        entries.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return entries;
}

QString StoredDocumentNotes(const Database& db, const QString& fileUrl)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT Notes FROM Tbl_Docs WHERE FileURL=?"), {fileUrl});
    // When no row has this FileURL the result is an empty string; when several share it, the first
    // the engine returns is used.
    return q.next() ? q.value(0).toString() : QString();
}
