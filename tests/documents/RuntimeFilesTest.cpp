/*
 * Checks the files the build installs under HIDROVAL_RUNTIME_DIR against the starter database that
 * TestDatabase provides. Every document entry must have a loadable PDF, the taxa table PDF must
 * contain a row for each taxon in Tbl_Taxones, every document and link entry must have a thumbnail
 * of the item's proportions, and the fixed images, the credits page and the manual must be
 * present. Each test opens its own database and files, so they share no state.
 */
#include "documents/DocumentEntries.h"
#include "tests/support/TestDatabase.h"
#include "ui/documents/DocumentsTab.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QPdfSelection>
#include <QSqlQuery>

// What the build puts beside the program, checked against the starter database's lists.
namespace {

QDir runtimeDir()
{
    return QDir(qEnvironmentVariable("HIDROVAL_RUNTIME_DIR"));
}

TEST(RuntimeFiles, EveryDocumentEntryHasARealPdf)
{
    // Only this test checks the variable; when it is unset, QDir with an empty path is the working
    // directory, and the other tests would look there.
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("HIDROVAL_RUNTIME_DIR"));
    TestDatabase database;
    const QList<DocumentEntry> documents = ReadDocumentEntries(database.db(), DocumentSection::Documents);
    ASSERT_FALSE(documents.isEmpty());
    for (const DocumentEntry& entry : documents) {
        // An entry's fileUrl is a name relative to the PDF folder.
        const QString path = runtimeDir().filePath(QStringLiteral("PDF/") + entry.fileUrl);
        QPdfDocument pdf;
        EXPECT_EQ(pdf.load(path), QPdfDocument::Error::None) << qPrintable(path);
        // A load error or a one-page file fails the entry, and the path is printed.
        EXPECT_GE(pdf.pageCount(), 2) << qPrintable(path);
    }
}

TEST(RuntimeFiles, TheTaxaTableListsEveryReferenceTaxonWithItsScore)
{
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(runtimeDir().filePath(QStringLiteral("PDF/Tabla.Taxones.ABI.pdf"))), QPdfDocument::Error::None);
    QString text;
    // The text of every page is joined, so a taxon is found wherever the table breaks across
    // pages.
    for (int page = 0; page < pdf.pageCount(); ++page)
        text += pdf.getAllText(page).text() + QLatin1Char('\n');
    // One table row per taxon: its name, its identifier and its score ("–" without one).
    text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    TestDatabase database;
    QSqlQuery taxa = database.db().exec(QStringLiteral("SELECT Nombre, ID, IMEERA_ABI FROM Tbl_Taxones"));
    int count = 0;
    while (taxa.next()) {
        // A taxon with no score is expected to show an en dash in the table.
        const QString score = taxa.value(2).isNull() ? QStringLiteral("–") : taxa.value(2).toString();
        const QString row = taxa.value(0).toString() + QLatin1Char(' ') + taxa.value(1).toString() + QLatin1Char(' ') + score;
        EXPECT_TRUE(text.contains(row)) << qPrintable(row);
        ++count;
    }
    // More than 80 rows must be read, so an empty table or a failed query, which yields no rows,
    // fails here.
    EXPECT_GT(count, 80);
}

TEST(RuntimeFiles, EveryEntryHasItsThumbnail)
{
    TestDatabase database;
    // Both sections are checked, and each entry's thumbnail is looked up under icons/.
    for (DocumentSection section : {DocumentSection::Documents, DocumentSection::Links}) {
        for (const DocumentEntry& entry : ReadDocumentEntries(database.db(), section)) {
            const QString path = runtimeDir().filePath(QStringLiteral("icons/") + entry.thumbnailFileName);
            const QImage picture(path);
            EXPECT_FALSE(picture.isNull()) << qPrintable(path);
            // The thumbnails are drawn for items of 170 by 110 pixels.
            EXPECT_NEAR(double(picture.width()) / picture.height(), 170.0 / 110.0, 0.05) << qPrintable(path);
        }
    }
}

TEST(RuntimeFiles, MarkersLogosAndCreditsSitBesideTheProgram)
{
    // Station and sample markers and the three logos must each load as an image.
    for (const char* name : {"icons/estacion.png", "icons/muestra.png", "icons/logo.png", "icons/logo_abi.png",
                             "icons/logo_imeera.png"}) {
        const QImage picture(runtimeDir().filePath(QLatin1String(name)));
        EXPECT_FALSE(picture.isNull()) << name;
    }

    QFile credits(runtimeDir().filePath(QStringLiteral("creditos.htm")));
    ASSERT_TRUE(credits.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(credits.readAll());
    // The credits page must name the index and its authors, compared as UTF-8 text.
    EXPECT_TRUE(html.contains(QStringLiteral("IMEERA")));
    EXPECT_TRUE(html.contains(QStringLiteral("Villamarín")));
    EXPECT_TRUE(html.contains(QStringLiteral("Ríos-Touma")));
}

TEST(RuntimeFiles, TheManualOpensInTheDocumentsTab)
{
    // The program folder is passed with a trailing slash, and the PDF folder is built from it.
    const QString folder = runtimeDir().absolutePath() + QLatin1Char('/');
    DocumentsTab documents(folder, folder + QStringLiteral("PDF/"));
    documents.showDocument(QStringLiteral("Manual.HIDROVAL.pdf"));
    // The manual must be Ready as soon as showDocument returns, with no event loop run in between.
    EXPECT_EQ(documents.pdfDocument()->status(), QPdfDocument::Status::Ready);
    EXPECT_GE(documents.pdfDocument()->pageCount(), 3);
}

} // namespace
