/*
 * Covers the helpers that turn a folder and a file name into a viewing URL and back, and the
 * reading of document rows from Tbl_Docs. The URL tests are table driven: each row gives a folder,
 * a file and the expected result, and both inputs are printed on failure. The DocumentTable
 * fixture adds rows to a test database that already holds the starter documents and links, then
 * compares the ids read back for each section.
 */
#include "documents/DocumentEntries.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// One row of the URL table, kept as plain UTF-8 literals that are converted when checked.
struct ViewUrlCase {
    const char* folder;
    const char* file;
    const char* url;
};

TEST(DocumentViewUrl, JoinsFolderAndFileWithForwardSlashes)
{
    const ViewUrlCase cases[] = {
        {"C:\\App\\PDF\\", "Guia.pdf", "File://C:/App/PDF/Guia.pdf"},
        {"C:\\App\\PDF\\", "Manual.HIDROVAL.pdf", "File://C:/App/PDF/Manual.HIDROVAL.pdf"},
        {"C:\\App\\PDF\\", "sub\\Tabla.pdf", "File://C:/App/PDF/sub/Tabla.pdf"},
        {"/opt/hidroval/PDF/", "Guia de campo.pdf", "File:///opt/hidroval/PDF/Guia de campo.pdf"},
        {"", "x.pdf", "File://x.pdf"},
    };
    for (const ViewUrlCase& c : cases)
        EXPECT_EQ(DocumentViewUrl(QString::fromUtf8(c.folder), QString::fromUtf8(c.file)), QString::fromUtf8(c.url))
            << c.folder << " + " << c.file;
}

TEST(DocumentViewUrl, LocalFileComesBackWithUrlCharactersIntact)
{
    // A round trip keeps # and % as they are; in a URL these would read as a fragment mark and an
    // escape.
    EXPECT_EQ(LocalFileOfViewUrl(DocumentViewUrl(QStringLiteral("/opt/h/PDF/"), QStringLiteral("Informe #2 100%.pdf"))),
              QStringLiteral("/opt/h/PDF/Informe #2 100%.pdf"));
    EXPECT_EQ(LocalFileOfViewUrl(QStringLiteral("File://C:/App/PDF/Guia.pdf")), QStringLiteral("C:/App/PDF/Guia.pdf"));
    EXPECT_EQ(LocalFileOfViewUrl(QStringLiteral("file:///tmp/a.pdf")), QStringLiteral("/tmp/a.pdf"));
    // An address that is not a file comes back unchanged.
    EXPECT_EQ(LocalFileOfViewUrl(QStringLiteral("https://doi.org/x")), QStringLiteral("https://doi.org/x"));
}

TEST(DocumentViewUrl, DesktopPathKeepsSeparatorsAndLinksGetSlashes)
{
    // The desktop path keeps the folder's separators as given, while LinkViewUrl turns backslashes
    // into slashes and leaves an address without them as it is.
    EXPECT_EQ(DocumentFilePath(QStringLiteral("C:\\App\\PDF\\"), QStringLiteral("manual.pdf")),
              QStringLiteral("C:\\App\\PDF\\manual.pdf"));
    EXPECT_EQ(LinkViewUrl(QStringLiteral("http:\\\\example.org\\a\\b.htm")), QStringLiteral("http://example.org/a/b.htm"));
    EXPECT_EQ(LinkViewUrl(QStringLiteral("https://doi.org/10.15517/rbt.v62i0.15791")),
              QStringLiteral("https://doi.org/10.15517/rbt.v62i0.15791"));
}

TEST(DocumentViewUrl, CreditsPageSitsBesideTheExecutable)
{
    EXPECT_EQ(CreditsPageUrl(QStringLiteral("C:\\App\\")), QStringLiteral("File://C:/App/creditos.htm"));
}

class DocumentTable : public ::testing::Test {
protected:
    // Only the id, section, address and notes vary; every added row gets the same thumbnail name.
    void addRow(int id, const QString& section, const QString& fileUrl, const QString& notes = {})
    {
        database.db().exec(QStringLiteral("INSERT INTO Tbl_Docs (ID, SectionName, FileURL, ThumbnailFileName, Notes) "
                                          "VALUES (?, ?, ?, ?, ?)"),
                           {id, section, fileUrl, QStringLiteral("x.png"), notes});
    }
    static QList<int> ids(const QList<DocumentEntry>& entries)
    {
        QList<int> result;
        for (const DocumentEntry& e : entries)
            result.append(e.id);
        return result;
    }
    TestDatabase database;
};

TEST_F(DocumentTable, StarterListsHoldTheShippedDocumentsAndLinks)
{
    const QList<DocumentEntry> documents = ReadDocumentEntries(database.db(), DocumentSection::Documents);
    // The starter data holds 4 documents and 8 links.
    ASSERT_EQ(documents.size(), 4);
    EXPECT_EQ(documents.first().fileUrl, QStringLiteral("Manual.HIDROVAL.pdf"));
    EXPECT_EQ(documents.first().thumbnailFileName, QStringLiteral("pdf_manual.png"));
    EXPECT_FALSE(documents.first().notes.isEmpty());
    EXPECT_EQ(ReadDocumentEntries(database.db(), DocumentSection::Links).size(), 8);
}

TEST_F(DocumentTable, EachSectionKeepsItsOwnRowsInAscendingIdOrder)
{
    addRow(40, QStringLiteral("DOC"), QStringLiteral("Zeta.pdf"));
    addRow(30, QStringLiteral("LINK"), QStringLiteral("https://example.org/"));
    addRow(35, QStringLiteral("NOTA"), QStringLiteral("Otro.pdf"));
    addRow(36, QString(), QStringLiteral("Vacio.pdf"));
    // DOC rows are read as documents and LINK rows as links; NOTA and an empty section are read by
    // neither, and id 0 sorts before the starter ids 1 to 4.
    addRow(0, QStringLiteral("DOC"), QStringLiteral("Primero.pdf"));

    EXPECT_EQ(ids(ReadDocumentEntries(database.db(), DocumentSection::Documents)), (QList<int>{0, 1, 2, 3, 4, 40}));
    EXPECT_EQ(ids(ReadDocumentEntries(database.db(), DocumentSection::Links)),
              (QList<int>{5, 6, 7, 8, 9, 10, 11, 12, 30}));
}

TEST_F(DocumentTable, NotesAreFoundWhateverCharactersTheAddressHolds)
{
    // Addresses holding apostrophes and quotes must still be found by their exact text.
    addRow(50, QStringLiteral("DOC"), QStringLiteral("Guía d'identificació.pdf"), QStringLiteral("Claus de l'Ebre"));
    addRow(51, QStringLiteral("LINK"), QStringLiteral("https://x.org/?a=1' OR '1'='1"), QStringLiteral("rara"));

    EXPECT_EQ(LookupDocumentNotes(database.db(), QStringLiteral("Guía d'identificació.pdf")), QStringLiteral("Claus de l'Ebre"));
    EXPECT_EQ(LookupDocumentNotes(database.db(), QStringLiteral("https://x.org/?a=1' OR '1'='1")), QStringLiteral("rara"));
    // An address with no row gives an empty string.
    EXPECT_EQ(LookupDocumentNotes(database.db(), QStringLiteral("No.existe.pdf")), QString());
    EXPECT_TRUE(LookupDocumentNotes(database.db(), QStringLiteral("Manual.HIDROVAL.pdf")).startsWith(QStringLiteral("Manual de uso")));
}

} // namespace
