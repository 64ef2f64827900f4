/*
 * Reads the document and link rows of one section from the store, and builds by joining text the
 * paths and addresses that open them.
 */
#include "documents/DocumentEntries.h"

#include "store/Database.h"
#include "store/DocumentStore.h"

namespace {
const QString kFilePrefix = QStringLiteral("File://");

QString withSlashes(QString text)
{
    return text.replace(QLatin1Char('\\'), QLatin1Char('/'));
}
} // namespace

QString SectionNameOf(DocumentSection section)
{
    return section == DocumentSection::Documents ? QStringLiteral("DOC") : QStringLiteral("LINK");
}

QList<DocumentEntry> ReadDocumentEntries(const Database& db, DocumentSection section)
{
    QList<DocumentEntry> entries;
    // The section is matched by its stored name, "DOC" or "LINK".
    for (const StoredDocument& stored : StoredDocumentsOfSection(db, SectionNameOf(section))) {
        DocumentEntry entry;
        entry.id = stored.id;
        entry.fileUrl = stored.fileUrl;
        entry.thumbnailFileName = stored.thumbnailFileName;
        entry.notes = stored.notes;
        entries.append(entry);
    }
    return entries;
}

QString LookupDocumentNotes(const Database& db, const QString& fileUrl)
{
    return StoredDocumentNotes(db, fileUrl);
}

QString DocumentViewUrl(const QString& documentsFolder, const QString& fileName)
{
    return withSlashes(kFilePrefix + documentsFolder + fileName);
}

QString LocalFileOfViewUrl(const QString& url)
{
    if (url.startsWith(kFilePrefix, Qt::CaseInsensitive))
        return url.mid(kFilePrefix.size());
    return url;
}

QString DocumentFilePath(const QString& documentsFolder, const QString& fileName)
{
    // No slashes are turned here, unlike DocumentViewUrl, so the path keeps the platform's
    // separators.
    return documentsFolder + fileName;
}

QString LinkViewUrl(const QString& fileUrl)
{
    return withSlashes(fileUrl);
}

QString CreditsPageUrl(const QString& executableFolder)
{
    return DocumentViewUrl(executableFolder, QStringLiteral("creditos.htm"));
}
