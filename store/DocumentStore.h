#pragma once
#include <QList>
#include <QString>

class Database;

// A document or link of the documents window, as Tbl_Docs holds it.
struct StoredDocument {
    int id = 0;
    QString fileUrl;           // FileURL
    QString thumbnailFileName; // ThumbnailFileName
    QString notes;             // Notes
};

// The entries of one section ("DOC", "LINK"), by identifier.
QList<StoredDocument> StoredDocumentsOfSection(const Database& db, const QString& sectionName);
// The notes of the entry with this FileURL; empty when there is none.
QString StoredDocumentNotes(const Database& db, const QString& fileUrl);
