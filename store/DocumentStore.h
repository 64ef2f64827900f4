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
