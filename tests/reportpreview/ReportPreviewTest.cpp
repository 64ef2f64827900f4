// The report preview window: zoom steps, the export menu's hover and timer rules,
// exporting from the menu, and printing the same pages as the PDF.
#include "report/ReportBuilder.h"
#include "ui/report/ReportPreviewWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFrame>
#include <QListWidget>
#include <QMouseEvent>
#include <QPrinter>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Builds one sample with two header fields and 60 lines whose amounts run 1.5, 3.0 … 90.0. That
// many lines fill exactly two pages, which the thumbnail count and the page-numbering checks below
// expect.
ReportLayout twoPages()
{
    ReportSample sample;
    sample.fields.insert(QStringLiteral("Codigo"), QStringLiteral("PUNA-01"));
    sample.fields.insert(QStringLiteral("CodMuestra"), QStringLiteral("PUNA-01-15/4/2019"));
    for (int i = 1; i <= 60; ++i)
        sample.lines.append({QStringLiteral("Taxón %1").arg(i), i * 1.5});
    return LayOutReport({sample}, QLocale(QLocale::Spanish, QLocale::Spain));
}

// Sends the enter event straight to the widget instead of moving the real pointer. Hover handling
// therefore runs synchronously and does not depend on where the system cursor is.
void enter(QWidget* w)
{
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(w, &e);
}

// Counterpart of enter: the widget receives only a bare Leave event, with no position.
void leave(QWidget* w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

// A move with no buttons pressed. The export menu restarts its hide timer on such moves, which the
// timer tests rely on.
void moveOver(QWidget* w)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(10, 10), w->mapToGlobal(QPointF(10, 10)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

class ReportPreview : public ::testing::Test {
protected:
    // The window must be exposed before any check, because scroll ranges, menu position and button
    // sizes are only laid out once it is shown.
    void SetUp() override
    {
        window.setReport(twoPages());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    ReportPreviewWindow window;
};

TEST_F(ReportPreview, CaptionThumbnailsAndToolbarHints)
{
    // Pairs each toolbar button with its expected Spanish tooltip, so the size and hand-cursor
    // rules are checked for all five in one loop.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("INFORME"));
    EXPECT_EQ(window.thumbnails()->count(), 2);
    const struct {
        QToolButton* button;
        const char* hint;
    } buttons[] = {{window.printButton(), "Imprimir"},
                   {window.exportButton(), "Exportar a archivo"},
                   {window.zoomInButton(), "Acercar"},
                   {window.zoomOutButton(), "Alejar"},
                   {window.closeButton(), "Cerrar vista preliminar"}};
    for (const auto& b : buttons) {
        EXPECT_EQ(b.button->toolTip(), QString::fromUtf8(b.hint));
        EXPECT_EQ(b.button->size(), QSize(54, 53));
        EXPECT_EQ(b.button->cursor().shape(), Qt::PointingHandCursor);
    }
    QStringList items;
    for (QToolButton* item : window.exportMenuItems())
        items << item->text();
    // Compared in order: the export test picks items by index, so reordering them breaks both
    // tests.
    EXPECT_EQ(items, (QStringList{"Exportar a PDF...", "Exportar a RTF (texto)...", "Exportar a JPG (imagen)..."}));
    EXPECT_FALSE(window.exportMenu()->isVisible());
    EXPECT_FALSE(window.menuTimer()->isActive());
}

TEST_F(ReportPreview, ZoomStepsMultiplyByOnePointThreeThree)
{
    // Each zoom-in multiplies by 1.33, so two clicks give 1.33 × 1.33 = 1.7689, checked as 176.89
    // percent. Two zoom-outs must then return to 1.0 within rounding.
    EXPECT_DOUBLE_EQ(window.zoom(), 1.0);
    QTest::mouseClick(window.zoomInButton(), Qt::LeftButton);
    QTest::mouseClick(window.zoomInButton(), Qt::LeftButton);
    EXPECT_NEAR(window.zoom() * 100, 176.89, 1e-9);
    QTest::mouseClick(window.zoomOutButton(), Qt::LeftButton);
    QTest::mouseClick(window.zoomOutButton(), Qt::LeftButton);
    EXPECT_NEAR(window.zoom(), 1.0, 1e-12);
}

TEST_F(ReportPreview, WheelScrollsThePagesWithoutZoomingAndAThumbnailBringsItsPage)
{
    QScrollBar* bar = window.pagesArea()->verticalScrollBar();
    // The pages must be taller than the viewport by more than one wheel step, or the scroll below
    // would be clamped short of 240.
    ASSERT_GT(bar->maximum(), 240);
    bar->setValue(0);
    // An angle delta of -240, two notches downward, must move the scroll bar exactly 240 pixels
    // and leave the zoom unchanged.
    QWheelEvent wheel(QPointF(5, 5), window.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&window, &wheel);
    EXPECT_EQ(bar->value(), 240);
    EXPECT_DOUBLE_EQ(window.zoom(), 1.0);
    // Selecting the second thumbnail must scroll the page view down to where the second page
    // begins.
    window.thumbnails()->setCurrentRow(1);
    EXPECT_GT(bar->value(), 1000); // the second page starts below the first, 1123 pixels high
}

TEST_F(ReportPreview, ButtonsTurnOrangeUnderThePointerAndGreyAfter)
{
    QToolButton* b = window.zoomInButton();
    // The hover colour is read from the button's "colour" property: grey at rest, orange while the
    // pointer is over it.
    EXPECT_EQ(b->property("colour").value<QColor>(), QColor(128, 128, 128));
    enter(b);
    EXPECT_EQ(b->property("colour").value<QColor>(), QColor(250, 140, 100));
    leave(b);
    EXPECT_EQ(b->property("colour").value<QColor>(), QColor(128, 128, 128));
}

TEST_F(ReportPreview, MenuOpensOnPointingAndStaysUntilAnotherButtonIsEntered)
{
    enter(window.exportButton());
    EXPECT_TRUE(window.exportMenu()->isVisible());
    EXPECT_FALSE(window.menuTimer()->isActive());
    // The menu's left edge lines up with the export button's left edge in window coordinates, at a
    // fixed y of 10.
    EXPECT_EQ(window.exportMenu()->x(), window.exportButton()->mapTo(&window, QPoint(0, 0)).x());
    EXPECT_EQ(window.exportMenu()->y(), 10);
    // Leaving the export button without entering the menu starts no countdown.
    leave(window.exportButton());
    // The short wait gives any queued timer a chance to start, so the check after it proves no
    // countdown began.
    QTest::qWait(50);
    EXPECT_TRUE(window.exportMenu()->isVisible());
    EXPECT_FALSE(window.menuTimer()->isActive());
    // Entering another toolbar button is what closes a menu the pointer never reached.
    enter(window.zoomOutButton());
    EXPECT_FALSE(window.exportMenu()->isVisible());
}

TEST_F(ReportPreview, MenuHidesFourSecondsAfterThePointerLastMovedOverIt)
{
    enter(window.exportButton());
    // Moving over an item, not merely entering the button, is what arms the 4000 ms hide timer.
    moveOver(window.exportMenuItems().at(1));
    EXPECT_TRUE(window.menuTimer()->isActive());
    EXPECT_EQ(window.menuTimer()->interval(), 4000);
    // Each movement starts the 4 seconds again.
    QTest::qWait(300);
    // After 300 ms the remaining time has dropped. A move over the menu itself restarts the full
    // interval, so the remaining time must grow again.
    const int before = window.menuTimer()->remainingTime();
    moveOver(window.exportMenu());
    EXPECT_GT(window.menuTimer()->remainingTime(), before);
    EXPECT_TRUE(window.exportMenu()->isVisible());
    // Waits up to 8000 ms, twice the interval, for the menu to hide by itself. The timer must be
    // stopped afterwards, not left running.
    QTRY_VERIFY_WITH_TIMEOUT(!window.exportMenu()->isVisible(), 8000);
    EXPECT_FALSE(window.menuTimer()->isActive());
}

TEST_F(ReportPreview, ExportFromTheMenuWritesTheFileAndHidesTheMenu)
{
    QTemporaryDir dir;
    QList<ReportPreviewWindow::ExportFormat> asked;
    // The chooser replaces the save dialog and records which format each item asked for. For PDF
    // it returns a name without an extension, and the window is expected to add ".pdf". For JPG it
    // returns "informe.jpg", and one image per page is expected: informe-1.jpg and informe-2.jpg.
    window.setFileChooser([&](ReportPreviewWindow::ExportFormat f) {
        asked << f;
        return QDir(dir.path()).filePath(f == ReportPreviewWindow::ExportFormat::Pdf ? "informe" : "informe.jpg");
    });
    const struct {
        int item;
        QStringList files;
    } cases[] = {{0, {"informe.pdf"}}, {2, {"informe-1.jpg", "informe-2.jpg"}}};
    for (const auto& c : cases) {
        enter(window.exportButton());
        moveOver(window.exportMenuItems().at(c.item));
        // The hide timer is running when the item is clicked, so the click must both hide the menu
        // and stop the timer.
        ASSERT_TRUE(window.menuTimer()->isActive());
        QTest::mouseClick(window.exportMenuItems().at(c.item), Qt::LeftButton);
        EXPECT_FALSE(window.exportMenu()->isVisible());
        EXPECT_FALSE(window.menuTimer()->isActive());
        for (const QString& file : c.files)
            EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(file))) << file.toStdString();
    }
    EXPECT_EQ(asked, (QList<ReportPreviewWindow::ExportFormat>{ReportPreviewWindow::ExportFormat::Pdf,
                                                              ReportPreviewWindow::ExportFormat::Jpeg}));
    // A cancelled choice writes nothing and still hides the menu.
    window.setFileChooser([](ReportPreviewWindow::ExportFormat) { return QString(); });
    enter(window.exportButton());
    QTest::mouseClick(window.exportMenuItems().at(1), Qt::LeftButton);
    EXPECT_FALSE(window.exportMenu()->isVisible());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
}

TEST_F(ReportPreview, PrintedPagesAreThePdfPages)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // Skips rather than fails when the text extractor is not installed.
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QTemporaryDir dir;
    const QString printed = QDir(dir.path()).filePath(QStringLiteral("printed.pdf"));
    const QString exported = QDir(dir.path()).filePath(QStringLiteral("exported.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    // The printer writes a PDF, so the printed pages can be compared with WriteReportPdf's output
    // for the same report.
    window.printTo(printer);
    ASSERT_TRUE(WriteReportPdf(window.report(), exported).ok);
    auto words = [&](const QString& pdf) {
        QProcess p;
        // With -bbox, pdftotext prints every word with its box coordinates. Equal output therefore
        // means the same words at the same positions in both files.
        p.start(pdftotext, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        p.waitForFinished(60000);
        QString text = QString::fromUtf8(p.readAllStandardOutput());
        // Only the pages and their words: the heads differ (title, producer).
        return text.mid(text.indexOf(QLatin1String("<doc>")));
    };
    const QString a = words(printed), b = words(exported);
    EXPECT_FALSE(a.isEmpty());
    EXPECT_EQ(a, b);
}

TEST_F(ReportPreview, PrintedPagesCarryTheirNumbersAndTheDateOfIssue)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    ReportSample sample;
    for (int i = 1; i <= 60; ++i)
        sample.lines.append({QStringLiteral("Taxón %1").arg(i), i * 1.5});
    // Rebuilds the report without header fields and with a fixed issue date, so the footer text
    // can be matched exactly.
    window.setReport(LayOutReport({sample}, QLocale(QLocale::Spanish, QLocale::Spain), QDate(2026, 12, 13)));
    QTemporaryDir dir;
    const QString printed = QDir(dir.path()).filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    window.printTo(printer);
    QProcess p;
    p.start(pdftotext, {QStringLiteral("-layout"), printed, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    // pdftotext ends each page with a form feed.
    const QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    // Both page chunks must exist before the loop indexes the first two.
    ASSERT_GE(pages.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Página %1 de 2").arg(i + 1))) << i;
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Fecha de emisión: 13 de diciembre de 2026"))) << i;
    }
}

} // namespace
