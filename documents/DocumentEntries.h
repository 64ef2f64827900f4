#pragma once
#include <QList>
#include <QString>

class Database;

// The two lists of the documents and links tabs, both read from Tbl_Docs.
enum class DocumentSection { Documents, Links };

// The value of SectionName that puts a row into a section ("DOC" or "LINK").
QString SectionNameOf(DocumentSection section);

struct DocumentEntry {
    int id = 0;
    QString fileUrl;           // document file name (relative to the documents folder) or web address
    QString thumbnailFileName; // picture, relative to the icons folder beside the executable
    QString notes;             // the notes as they were when the list was read
};

// The rows of one section in ascending ID order; rows of any other section are left out.
QList<DocumentEntry> ReadDocumentEntries(const Database& db, DocumentSection section);

// The notes of the entry with that FileURL, empty when no row has it. The address is
// bound as a value, so any character (an apostrophe in a file name, say) is just text.
QString LookupDocumentNotes(const Database& db, const QString& fileUrl);

// "File://" + documents folder + file name, every backslash turned into a slash:
// "C:\App\PDF\" and "Guia.pdf" give "File://C:/App/PDF/Guia.pdf".
QString DocumentViewUrl(const QString& documentsFolder, const QString& fileName);

// The local path behind an address made by DocumentViewUrl ("File:///opt/x.pdf" gives
// "/opt/x.pdf", "File://C:/App/x.pdf" gives "C:/App/x.pdf"). The prefix is cut as text,
// so characters that mean something in a URL ('#', '%', '?') stay part of the path.
// Any other text is returned unchanged.
QString LocalFileOfViewUrl(const QString& url);

// Where a document sits for the desktop's own viewer: the documents folder followed by
// the file name, exactly as written (the separators are not changed).
QString DocumentFilePath(const QString& documentsFolder, const QString& fileName);

// The link address as the embedded web view takes it: every backslash turned into a slash.
QString LinkViewUrl(const QString& fileUrl);

// The address of the credits page beside the executable, by the same rule as the documents:
// "C:\App\" gives "File://C:/App/creditos.htm".
QString CreditsPageUrl(const QString& executableFolder);
