/*
 * Builds the preview dialog: a toolbar of five coloured tool buttons, and a body with a one-column
 * thumbnail list beside a scroll area that holds a ReportPagesView. setReport copies the layout,
 * gives the view a pointer to that copy and renders the thumbnails; the view, printing and export
 * all read this copy. The window filters events from its toolbar buttons, the export menu and the
 * menu's items. Entering a button recolours it, and entering the export button also shows the
 * menu; pointer movement over the menu restarts the hide timer. Menu items call exportReport,
 * which gets a path from chooseFile and writes the file while showing progress.
 */
#include "ui/report/ReportPreviewWindow.h"

#include "settings/DialogMemory.h"

#include "report/ReportPainter.h"
#include "ui/report/ReportPagesView.h"
#include "ui/report/ToolbarIcons.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

const QColor ReportPreviewWindow::HoverColour(250, 140, 100);
const QColor ReportPreviewWindow::NormalColour(128, 128, 128);

ReportPreviewWindow::ReportPreviewWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm6"));
    setWindowTitle(QStringLiteral("INFORME"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);

    auto* toolbar = new QFrame(this);
    toolbar->setObjectName(QStringLiteral("Panel1"));
    toolbar->setFixedHeight(65);
    auto* bar = new QHBoxLayout(toolbar);
    bar->setContentsMargins(5, 5, 5, 5);
    printTool = toolButton(QStringLiteral("AdvSmoothButton1"), QStringLiteral("Imprimir"), int(ToolbarIcons::Kind::Print));
    exportTool = toolButton(QStringLiteral("AdvSmoothButton3"), QStringLiteral("Exportar a archivo"), int(ToolbarIcons::Kind::Export));
    zoomInTool = toolButton(QStringLiteral("AdvSmoothButton5"), QStringLiteral("Acercar"), int(ToolbarIcons::Kind::ZoomIn));
    zoomOutTool = toolButton(QStringLiteral("AdvSmoothButton6"), QStringLiteral("Alejar"), int(ToolbarIcons::Kind::ZoomOut));
    closeTool = toolButton(QStringLiteral("AdvSmoothButton8"), QStringLiteral("Cerrar vista preliminar"), int(ToolbarIcons::Kind::Close));
    // Print, export and the two zoom buttons sit on the left; the stretch pushes close to the
    // right edge.
    for (QToolButton* b : {printTool, exportTool, zoomInTool, zoomOutTool})
        bar->addWidget(b);
    bar->addStretch(1);
    bar->addWidget(closeTool);

    body = new QWidget(this);
    body->setObjectName(QStringLiteral("Panel2"));
    auto* bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    thumbnailList = new QListWidget(body);
    thumbnailList->setObjectName(QStringLiteral("thumbnails"));
    // Icon mode flowing top to bottom without wrapping gives a single column of page pictures,
    // each labelled with its page number.
    thumbnailList->setViewMode(QListView::IconMode);
    thumbnailList->setFlow(QListView::TopToBottom);
    thumbnailList->setWrapping(false);
    thumbnailList->setMovement(QListView::Static);
    thumbnailList->setIconSize(QSize(110, 156));
    thumbnailList->setSpacing(6);
    thumbnailList->setFixedWidth(150);
    // Rows below 0, meaning no current item, are ignored by onThumbnailClicked.
    connect(thumbnailList, &QListWidget::currentRowChanged, this, &ReportPreviewWindow::onThumbnailClicked);
    scroll = new QScrollArea(body);
    scroll->setObjectName(QStringLiteral("frxPreview1"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setBackgroundRole(QPalette::Dark);
    // Created without a parent; setWidget reparents the view into the scroll area, which then owns
    // it.
    pages = new ReportPagesView;
    scroll->setWidget(pages);
    // Not resizable: the view keeps the size resizeToPages gives it, and the scroll bars cover the
    // rest.
    scroll->setWidgetResizable(false);
    bodyLayout->addWidget(thumbnailList);
    bodyLayout->addWidget(scroll, 1);

    // The export menu floats over the pages.
    menu = new QFrame(body);
    menu->setObjectName(QStringLiteral("AdvSmoothMegaMenu1"));
    menu->setFrameShape(QFrame::StyledPanel);
    menu->setStyleSheet(QStringLiteral("#AdvSmoothMegaMenu1 { background: white; border: 1px solid #808080; border-radius: 4px; }"
                                       " QToolButton { border: none; padding: 6px 12px; text-align: left; }"
                                       " QToolButton:hover { background: #fde3d8; }"));
    // Mouse tracking on the menu and on each item sends MouseMove events with no button held;
    // eventFilter turns them into restarts of the hide timer.
    menu->setMouseTracking(true);
    menu->installEventFilter(this);
    auto* items = new QVBoxLayout(menu);
    items->setContentsMargins(4, 4, 4, 4);
    items->setSpacing(0);
    const QString captions[] = {QStringLiteral("Exportar a PDF..."), QStringLiteral("Exportar a RTF (texto)..."),
                                QStringLiteral("Exportar a JPG (imagen)...")};
    const ExportFormat formats[] = {ExportFormat::Pdf, ExportFormat::Rtf, ExportFormat::Jpeg};
    // captions and formats are parallel arrays: item i exports formats[i].
    for (int i = 0; i < 3; ++i) {
        auto* item = new QToolButton(menu);
        item->setText(captions[i]);
        QFont itemFont = item->font();
        itemFont.setPointSize(14);
        itemFont.setBold(true);
        item->setFont(itemFont);
        item->setCursor(Qt::PointingHandCursor);
        item->setToolButtonStyle(Qt::ToolButtonTextOnly);
        item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        item->setMouseTracking(true);
        item->installEventFilter(this);
        const ExportFormat format = formats[i];
        // Each lambda captures its own format by value. hideMenuTimer is created only after this
        // loop, but the lambda runs only on a click, after the constructor has finished.
        connect(item, &QToolButton::clicked, this, [this, format] {
            hideMenuTimer->stop();
            exportReport(format);
        });
        items->addWidget(item);
        menuItems.append(item);
    }
    // Sized once here from its items; showExportMenu only moves it.
    menu->adjustSize();
    menu->hide();

    hideMenuTimer = new QTimer(this);
    hideMenuTimer->setObjectName(QStringLiteral("TimerHideMenu"));
    hideMenuTimer->setInterval(MenuHideMs);
    // Counted from the last movement itself, not rounded to a coarse tick.
    hideMenuTimer->setTimerType(Qt::PreciseTimer);
    // The timer repeats by default, so the handler stops it after hiding the menu.
    connect(hideMenuTimer, &QTimer::timeout, this, [this] {
        menu->hide();
        hideMenuTimer->stop();
    });

    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->setContentsMargins(0, 0, 0, 0);
    layoutBox->setSpacing(0);
    layoutBox->addWidget(toolbar);
    layoutBox->addWidget(body, 1);

    connect(printTool, &QToolButton::clicked, this, &ReportPreviewWindow::onPrintClicked);
    connect(zoomInTool, &QToolButton::clicked, this, &ReportPreviewWindow::zoomIn);
    connect(zoomOutTool, &QToolButton::clicked, this, &ReportPreviewWindow::zoomOut);
    connect(closeTool, &QToolButton::clicked, this, &QDialog::accept);
    // The default chooser is the save dialog; setFileChooser can replace it.
    chooseFile = [this](ExportFormat format) { return askForFile(format); };
    resize(1000, 700);
}

// Makes one fixed 54 × 53 toolbar button with a tooltip and a drawn icon. The button is watched by
// eventFilter for hover colouring and starts in the normal colour. icon is a ToolbarIcons::Kind
// passed as an int.
QToolButton* ReportPreviewWindow::toolButton(const QString& name, const QString& hint, int icon)
{
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setFixedSize(54, 53);
    b->setCursor(Qt::PointingHandCursor);
    b->setIcon(ToolbarIcons::icon(ToolbarIcons::Kind(icon)));
    b->setIconSize(QSize(28, 28));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->installEventFilter(this);
    colourButton(b, NormalColour);
    return b;
}

void ReportPreviewWindow::colourButton(QToolButton* button, const QColor& colour)
{
    // Keeps the colour in the dynamic property "colour" so the current state can be read back.
    // Each call replaces the whole style sheet, so no earlier colour remains.
    button->setProperty("colour", colour);
    button->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: white; border: none; border-radius: 6px;"
                                         " font-size: 22px; font-weight: bold; }")
                              .arg(colour.name()));
}

void ReportPreviewWindow::setReport(const ReportLayout& report)
{
    // The copy must come before setLayout: the view keeps a pointer to this member, and setLayout
    // drops its images of the old pages.
    layout = report;
    pages->setLayout(&layout);
    thumbnailList->clear();
    for (int i = 0; i < layout.pages.size(); ++i) {
        // Thumbnails render at 14 dots per inch, about 116 × 164 pixels for a 210 × 297 mm sheet,
        // and are shown within the list's 110 × 156 icon size.
        const QImage thumb = RenderReportPage(layout.pages.at(i), 14);
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(thumb)), QString::number(i + 1), thumbnailList);
        item->setTextAlignment(Qt::AlignHCenter);
    }
    // Back to the first page.
    scroll->verticalScrollBar()->setValue(0);
}

double ReportPreviewWindow::zoom() const
{
    return pages->zoom();
}

void ReportPreviewWindow::zoomIn()
{
    // Each step multiplies by 1.33: from 1.0, one step in gives 1.33 and a second about 1.77.
    // zoomOut divides by the same factor, so one step in and one out return to 1.0, up to
    // rounding.
    pages->setZoom(pages->zoom() * ZoomStep);
}

void ReportPreviewWindow::zoomOut()
{
    pages->setZoom(pages->zoom() / ZoomStep);
}

void ReportPreviewWindow::onThumbnailClicked(int row)
{
    if (row >= 0)
        scroll->verticalScrollBar()->setValue(pages->pageTop(row) - 6);
}

void ReportPreviewWindow::showExportMenu()
{
    // At the export button's left edge, 10 pixels below the toolbar.
    const QPoint at = exportTool->mapTo(this, QPoint(0, 0));
    menu->move(at.x(), 10);
    menu->show();
    menu->raise();
    hideMenuTimer->stop();
}

bool ReportPreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QToolButton*>(watched);
    const bool toolbarButton = button && (button == printTool || button == exportTool || button == zoomInTool
                                          || button == zoomOutTool || button == closeTool);
    // Entering any toolbar button hides the menu first; entering the export button shows it again
    // at once.
    if (toolbarButton && event->type() == QEvent::Enter) {
        menu->hide();
        colourButton(button, HoverColour);
        if (button == exportTool)
            showExportMenu();
    } else if (toolbarButton && event->type() == QEvent::Leave) {
        // Leaving a button only restores its colour. The menu stays up, and its timer starts only
        // once the pointer moves over the menu.
        colourButton(button, NormalColour);
    } else if ((watched == menu || menuItems.contains(button)) && event->type() == QEvent::MouseMove) {
        // 4 seconds from the last movement over the menu.
        hideMenuTimer->stop();
        hideMenuTimer->start();
    }
    // Events are never consumed, so the buttons still do their own enter, leave and mouse
    // handling.
    return QDialog::eventFilter(watched, event);
}

void ReportPreviewWindow::wheelEvent(QWheelEvent* event)
{
    QScrollBar* bar = scroll->verticalScrollBar();
    // Scrolls by the raw wheel angle: one 120-unit notch away from the user moves the pages 120
    // pixels up.
    bar->setValue(bar->value() - event->angleDelta().y());
    event->accept();
}

void ReportPreviewWindow::printTo(QPrinter& printer) const
{
    // Full-page mode measures the painting from the paper's corner, not from the printable area.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Each page's orientation comes from its landscape flag; an empty report counts as portrait.
    auto orientation = [this](int page) {
        return layout.pages.isEmpty() || !layout.pages.at(page).landscape ? QPageLayout::Portrait
                                                                           : QPageLayout::Landscape;
    };
    // The first page's orientation is set before painter.begin starts that page; each later one is
    // set just before newPage.
    printer.setPageOrientation(orientation(0));
    QPainter painter;
    // If the printer cannot be opened, nothing is printed and no error is shown.
    if (!painter.begin(&printer))
        return;
    for (int i = 0; i < layout.pages.size(); ++i) {
        if (i > 0) {
            printer.setPageOrientation(orientation(i));
            printer.newPage();
        }
        PaintReportPage(painter, layout.pages.at(i));
    }
    painter.end();
}

void ReportPreviewWindow::onPrintClicked()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Informe HIDROVAL"));
    printer.setCreator(QStringLiteral("HIDROVAL"));
    // Prints only when the dialog is accepted; the printer carries the user's choices into
    // printTo.
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        printTo(printer);
}

QString ReportPreviewWindow::askForFile(ExportFormat format)
{
    // Each format has its own dialog, opening where it last saved.
    FileDialogKey key = FileDialogKey::ReportPdf;
    // PDF is the default; Rtf and Jpeg override the key, title and filter.
    QString title = QStringLiteral("Exportar a PDF");
    QString filter = QStringLiteral("Archivos PDF (*.pdf)");
    if (format == ExportFormat::Rtf) {
        key = FileDialogKey::ReportRtf;
        title = QStringLiteral("Exportar a RTF");
        filter = QStringLiteral("Documentos RTF (*.rtf)");
    } else if (format == ExportFormat::Jpeg) {
        key = FileDialogKey::ReportJpg;
        title = QStringLiteral("Exportar a JPG");
        filter = QStringLiteral("Imágenes JPEG (*.jpg)");
    }
    // Start folder and remembered choice use whatever memory setDialogMemory gave, which is null
    // until it is called; a cancelled dialog returns an empty path.
    const QString path = QFileDialog::getSaveFileName(this, title, FileDialogStartFolder(dialogMemory, key), filter);
    RememberFileDialogChoice(dialogMemory, key, path);
    return path;
}

void ReportPreviewWindow::exportReport(ExportFormat format)
{
    // Stopped again so the menu does not hide while the chooser dialog is open.
    hideMenuTimer->stop();
    // A missing chooser or an empty answer skips the export but still repaints and hides the menu.
    QString path = chooseFile ? chooseFile(format) : QString();
    if (!path.isEmpty()) {
        // The chooser's file gets the format's extension when it has none of its own.
        const QString suffix = format == ExportFormat::Pdf ? QStringLiteral(".pdf")
                               : format == ExportFormat::Rtf ? QStringLiteral(".rtf")
                                                             : QStringLiteral(".jpg");
        // For example, with PDF "informe" becomes "informe.pdf" and "notas.txt" becomes
        // "notas.txt.pdf"; with JPG, "foto.JPEG" stays as it is.
        if (!path.endsWith(suffix, Qt::CaseInsensitive) && !(format == ExportFormat::Jpeg && path.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive)))
            path += suffix;
        // An empty cancel text gives a progress dialog with no Cancel button; its range is the
        // page count.
        QProgressDialog progress(QStringLiteral("Exportando..."), QString(), 0, int(layout.pages.size()), this);
        progress.setWindowModality(Qt::WindowModal);
        // Shown only if the export is still running after half a second.
        progress.setMinimumDuration(500);
        // The callback refers to the local dialog, so it is valid only during the write call
        // below. Its total argument is ignored because the maximum was already set from the page
        // count.
        const ReportProgress step = [&progress](int done, int) { progress.setValue(done); };
        ReportExportResult result;
        switch (format) {
        case ExportFormat::Pdf:
            result = WriteReportPdf(layout, path, step);
            break;
        case ExportFormat::Rtf:
            result = WriteReportRtf(layout, path, step);
            break;
        case ExportFormat::Jpeg:
            result = WriteReportJpeg(layout, path, step);
            break;
        }
        // Hides the progress dialog before any error box appears.
        progress.reset();
        // A failed write is reported with the writer's own error text.
        if (!result.ok)
            QMessageBox::critical(this, QStringLiteral("HIDROVAL"), result.error);
    }
    // The pages are repainted after the export attempt, and the menu is hidden whether or not
    // anything was written.
    pages->update();
    menu->hide();
}
