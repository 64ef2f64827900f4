/*
 * Exercises DocumentsTab and LinksTab: filling them from Tbl_Docs, the notes panel that follows
 * the hovered entry and hides after a countdown of ticks, and what a click or double-click on an
 * entry opens. The fixture writes one small picture for each thumbnail the starter lists name into
 * an icons folder of a temporary program folder. Entries therefore have pictures unless a test
 * adds a row naming another file. External opening goes through a recording function set on each
 * tab, so double-clicks are checked without reaching the desktop.
 */
#include "store/QueryHelpers.h"
#include "tests/support/TestDatabase.h"
#include "ui/documents/DocumentsTab.h"
#include "ui/documents/LinksTab.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFrame>
#include <QImage>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebEngineView>

namespace {

// A program folder with a picture for every thumbnail the starter lists name.
class DocumentTabs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(programDir.path()).mkpath(QStringLiteral("icons")));
        // The picture's content does not matter; any readable PNG lets an entry show a picture.
        QImage picture(34, 22, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        for (const char* name : {"pdf_manual.png", "pdf_tabla.png", "pdf_metricas.png", "pdf_guia.png",
                                 "web_articulo.png", "web_clave.png"})
            ASSERT_TRUE(picture.save(programDir.filePath(QStringLiteral("icons/") + QLatin1String(name))));
        // Both folders end in a slash; PDF/ is never created, so no document file actually exists.
        folder = programDir.path() + QLatin1Char('/');
        documentsFolder = folder + QStringLiteral("PDF/");
    }

    QString notesOf(const QString& fileUrl)
    {
        // Reads the notes straight from the table, to compare with what the panel shows.
        return QueryFirstValue(database.db(), QStringLiteral("SELECT Notes FROM Tbl_Docs WHERE FileURL=?"), {fileUrl});
    }

    TestDatabase database;
    QTemporaryDir programDir;
    QString folder;
    QString documentsFolder;
};

TEST_F(DocumentTabs, ListsFillFromTheirSectionInIdOrderWithPictures)
{
    // Row 20 names a picture absent from icons, and row 21's section is read by neither tab.
    database.db().exec(QStringLiteral("INSERT INTO Tbl_Docs VALUES (20, 'DOC', 'Extra.pdf', 'no_existe.png', 'sin imagen')"));
    database.db().exec(QStringLiteral("INSERT INTO Tbl_Docs VALUES (21, 'OTRO', 'Oculto.pdf', 'pdf_guia.png', '')"));
    DocumentsTab documents(folder, documentsFolder);
    LinksTab links(folder);
    LoadDocumentLists(database.db(), links, documents);

    // The 4 starter documents plus row 20; row 21 is not listed.
    ASSERT_EQ(documents.entryCount(), 5);
    EXPECT_EQ(documents.entryFileUrl(0), QStringLiteral("Manual.HIDROVAL.pdf"));
    EXPECT_EQ(documents.entryFileUrl(3), QStringLiteral("Guia.Importacion.Datos.pdf"));
    EXPECT_EQ(documents.entryFileUrl(4), QStringLiteral("Extra.pdf"));
    EXPECT_TRUE(documents.entryHasPicture(0));
    EXPECT_FALSE(documents.entryHasPicture(4)); // a picture that cannot be read leaves the entry without one
    ASSERT_EQ(links.entryCount(), 8);
    EXPECT_EQ(links.entryFileUrl(0), QStringLiteral("https://doi.org/10.15517/rbt.v62i0.15791"));
    EXPECT_TRUE(links.entryHasPicture(7));

    // Loading again clears the lists first.
    LoadDocumentLists(database.db(), links, documents);
    // Reloading gives the same counts, not doubled ones.
    EXPECT_EQ(documents.entryCount(), 5);
    EXPECT_EQ(links.entryCount(), 8);
}

TEST_F(DocumentTabs, NotesPanelFollowsTheHoveredEntryAndHidesOnTheFourthTick)
{
    DocumentsTab documents(folder, documentsFolder);
    documents.resize(1000, 700);
    documents.loadEntries(database.db());
    QFrame* panel = documents.notesPanel();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(documents.notesEntry(), -1);

    // The second argument is the pointer's height: with 300 the panel's bottom edge is level with
    // it, so the 140-high panel starts at 160 and QRect's bottom() is 299.
    documents.entryMouseEnter(1, 300);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(documents.notesEntry(), 1);
    EXPECT_EQ(documents.notesText(), notesOf(QStringLiteral("Tabla.Taxones.ABI.pdf")));
    EXPECT_EQ(panel->geometry(), QRect(220, 160, 400, 140)); // bottom edge level with the pointer

    // Resting on the same entry again does not read the notes again.
    database.db().exec(QStringLiteral("UPDATE Tbl_Docs SET Notes='cambiada' WHERE ID=2"));
    // The same entry at height 500 neither rereads the notes nor moves the panel, whose bottom
    // stays level with 300.
    documents.entryMouseEnter(1, 500);
    EXPECT_NE(documents.notesText(), QStringLiteral("cambiada"));
    EXPECT_EQ(panel->geometry().bottom() + 1, 300);

    // Another entry replaces the notes and restarts the count: hidden at the fourth tick.
    documents.hideTimerTick();
    // The two ticks on the old entry are dropped when the next entry is entered, so the countdown
    // restarts.
    documents.hideTimerTick();
    documents.entryMouseEnter(2, 400);
    EXPECT_EQ(documents.notesText(), notesOf(QStringLiteral("Metricas.IMEERA.pdf")));
    for (int tick = 1; tick <= 3; ++tick) {
        documents.hideTimerTick();
        EXPECT_FALSE(panel->isHidden()) << "tick " << tick;
    }
    documents.hideTimerTick();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(documents.notesCountdown(), 0);
    // Ticks while hidden change nothing.
    documents.hideTimerTick();
    // A tick while hidden leaves the countdown at 0.
    EXPECT_EQ(documents.notesCountdown(), 0);

    // Leaving hides at once and forgets the entry, so the next rest reads the notes anew.
    documents.entryMouseEnter(0, 300);
    // Entry 0 is entered just before leaving, so the leave has a shown panel to hide.
    documents.entryMouseLeave();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(documents.notesEntry(), -1);
    documents.entryMouseEnter(1, 300);
    // The notes changed in the table now appear, because the forgotten entry is read anew.
    EXPECT_EQ(documents.notesText(), QStringLiteral("cambiada"));
}

TEST_F(DocumentTabs, EmptyNotesShowAnEmptyPanelAndApostrophesWork)
{
    // Doubled apostrophes are SQL literal escapes; the NULL notes must still show the panel,
    // empty.
    database.db().exec(QStringLiteral("INSERT INTO Tbl_Docs VALUES (20, 'DOC', 'Guía d''aigua.pdf', 'pdf_guia.png', NULL)"));
    database.db().exec(QStringLiteral("INSERT INTO Tbl_Docs VALUES (21, 'DOC', 'L''Ebre.pdf', 'pdf_guia.png', 'Riu de l''Ebre')"));
    DocumentsTab documents(folder, documentsFolder);
    documents.loadEntries(database.db());
    ASSERT_EQ(documents.entryCount(), 6);

    // Entries 4 and 5 are rows 20 and 21, after the 4 starter documents.
    documents.entryMouseEnter(4, 300);
    EXPECT_FALSE(documents.notesPanel()->isHidden());
    EXPECT_EQ(documents.notesText(), QString());
    documents.entryMouseEnter(5, 300);
    EXPECT_FALSE(documents.notesPanel()->isHidden());
    EXPECT_EQ(documents.notesText(), QStringLiteral("Riu de l'Ebre"));
}

TEST_F(DocumentTabs, DocumentClickShowsItInsideAndDoubleClickHandsItToTheDesktop)
{
    DocumentsTab documents(folder, documentsFolder);
    documents.loadEntries(database.db());
    QList<QUrl> opened;
    // The opener records each URL and reports success.
    documents.setExternalOpener([&opened](const QUrl& url) {
        opened.append(url);
        return true;
    });

    // A click hides the notes panel and loads the file from the documents folder into the built-in
    // viewer.
    documents.entryMouseEnter(0, 300);
    documents.entryClicked(0);
    EXPECT_TRUE(documents.notesPanel()->isHidden());
    EXPECT_EQ(documents.currentViewUrl(), QStringLiteral("File://") + documentsFolder + QStringLiteral("Manual.HIDROVAL.pdf"));
    // The file is not there: the view stays empty, with no message.
    EXPECT_NE(documents.pdfDocument()->status(), QPdfDocument::Status::Ready);
    EXPECT_TRUE(opened.isEmpty());

    documents.entryMouseEnter(2, 300);
    documents.entryDoubleClicked(2);
    EXPECT_TRUE(documents.notesPanel()->isHidden());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl::fromLocalFile(documentsFolder + QStringLiteral("Metricas.IMEERA.pdf")));

    // Out-of-range indices do nothing.
    documents.entryClicked(99);
    // Indices outside the list, high or negative, open nothing.
    documents.entryDoubleClicked(-1);
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(DocumentTabs, ShowDocumentOpensTheManualWithoutAClick)
{
    // A backslashed folder shows the view URL gets forward slashes even without a click on an
    // entry.
    DocumentsTab documents(folder, QStringLiteral("C:\\App\\PDF\\"));
    documents.showDocument(QStringLiteral("Manual.HIDROVAL.pdf"));
    EXPECT_EQ(documents.currentViewUrl(), QStringLiteral("File://C:/App/PDF/Manual.HIDROVAL.pdf"));
}

TEST_F(DocumentTabs, LinkClickShowsThePageInsideAndDoubleClickOpensTheBrowser)
{
    database.db().exec(QStringLiteral("INSERT INTO Tbl_Docs VALUES (30, 'LINK', 'http:\\\\127.0.0.1\\nada.htm', 'web_clave.png', '')"));
    LinksTab links(folder);
    links.loadEntries(database.db());
    QList<QUrl> opened;
    links.setExternalOpener([&opened](const QUrl& url) {
        opened.append(url);
        return false; // the desktop's answer is not acted upon
    });
    // No web view exists until a link is shown inside the tab.
    EXPECT_EQ(links.webView(), nullptr);

    links.entryDoubleClicked(0);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl(QStringLiteral("https://doi.org/10.15517/rbt.v62i0.15791")));
    EXPECT_EQ(links.webView(), nullptr); // a double-click does not start the web engine

    // Entry 8 is row 30 added above, after the 8 starter links; its backslashed address is shown
    // with slashes, and showing it creates the web view.
    links.entryClicked(8);
    EXPECT_EQ(links.currentViewUrl(), QStringLiteral("http://127.0.0.1/nada.htm"));
    ASSERT_NE(links.webView(), nullptr);
    EXPECT_EQ(links.webView()->url(), QUrl(QStringLiteral("http://127.0.0.1/nada.htm")));
}

} // namespace
