#include "documents/DocumentEntries.h"
#include "tests/support/TestDatabase.h"
#include "ui/documents/DocumentsTab.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPdfDocument>

// What the build puts beside the program, checked against the starter database's lists.
namespace {

QDir runtimeDir()
{
    return QDir(qEnvironmentVariable("HIDROVAL_RUNTIME_DIR"));
}

TEST(RuntimeFiles, EveryDocumentEntryHasARealPdf)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("HIDROVAL_RUNTIME_DIR"));
    TestDatabase database;
    const QList<DocumentEntry> documents = ReadDocumentEntries(database.db(), DocumentSection::Documents);
    ASSERT_FALSE(documents.isEmpty());
    for (const DocumentEntry& entry : documents) {
        const QString path = runtimeDir().filePath(QStringLiteral("PDF/") + entry.fileUrl);
        QPdfDocument pdf;
        EXPECT_EQ(pdf.load(path), QPdfDocument::Error::None) << qPrintable(path);
        EXPECT_GE(pdf.pageCount(), 2) << qPrintable(path);
    }
}

TEST(RuntimeFiles, EveryEntryHasItsThumbnail)
{
    TestDatabase database;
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
    for (const char* name : {"icons/estacion.png", "icons/muestra.png", "icons/logo.png", "icons/logo_abi.png",
                             "icons/logo_imeera.png"}) {
        const QImage picture(runtimeDir().filePath(QLatin1String(name)));
        EXPECT_FALSE(picture.isNull()) << name;
    }

    QFile credits(runtimeDir().filePath(QStringLiteral("creditos.htm")));
    ASSERT_TRUE(credits.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(credits.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("IMEERA")));
    EXPECT_TRUE(html.contains(QStringLiteral("Villamarín")));
    EXPECT_TRUE(html.contains(QStringLiteral("Ríos-Touma")));
}

TEST(RuntimeFiles, TheManualOpensInTheDocumentsTab)
{
    const QString folder = runtimeDir().absolutePath() + QLatin1Char('/');
    DocumentsTab documents(folder, folder + QStringLiteral("PDF/"));
    documents.showDocument(QStringLiteral("Manual.HIDROVAL.pdf"));
    EXPECT_EQ(documents.pdfDocument()->status(), QPdfDocument::Status::Ready);
    EXPECT_GE(documents.pdfDocument()->pageCount(), 3);
}

} // namespace
