#pragma once
#include "report/ReportExport.h"
#include "report/ReportLayout.h"

#include <QDialog>
#include <functional>

struct DialogMemory;
class QFrame;
class QListWidget;
class QPrinter;
class QScrollArea;
class QTimer;
class QToolButton;
class ReportPagesView;

// The report preview window "INFORME" (TForm6 in the design): the prepared pages
// with their thumbnails, zoom in and out by 1.33, printing, and the export menu that
// opens when the pointer rests on "Exportar a archivo" and hides 4 seconds after the
// pointer last moved over it, when another toolbar button is entered, or after an
// export. It only shows and hands on the report it is given.
class ReportPreviewWindow : public QDialog {
    Q_OBJECT
public:
    enum class ExportFormat { Pdf, Rtf, Jpeg };
    static constexpr double ZoomStep = 1.33;
    static constexpr int MenuHideMs = 4000;

    explicit ReportPreviewWindow(QWidget* parent = nullptr);

    void setReport(const ReportLayout& layout);
    const ReportLayout& report() const { return layout; }

    double zoom() const;
    void zoomIn();
    void zoomOut();

    // The pages onto a printer set up by the caller (the print dialog's choice).
    void printTo(QPrinter& printer) const;

    // Asks for the target file of an export; empty cancels. Tests replace it.
    using FileChooser = std::function<QString(ExportFormat)>;
    void setFileChooser(FileChooser chooser) { chooseFile = std::move(chooser); }
    // Where the export's file dialogs open, and remember the folder chosen (the
    // settings' memory; none: they open in the documents folder each time).
    void setDialogMemory(DialogMemory* memory) { dialogMemory = memory; }
    // Exports to the file the chooser names, then redraws and hides the menu.
    void exportReport(ExportFormat format);

    QToolButton* printButton() const { return printTool; }
    QToolButton* exportButton() const { return exportTool; }
    QToolButton* zoomInButton() const { return zoomInTool; }
    QToolButton* zoomOutButton() const { return zoomOutTool; }
    QToolButton* closeButton() const { return closeTool; }
    QFrame* exportMenu() const { return menu; }
    QList<QToolButton*> exportMenuItems() const { return menuItems; }
    QTimer* menuTimer() const { return hideMenuTimer; }
    QListWidget* thumbnails() const { return thumbnailList; }
    QScrollArea* pagesArea() const { return scroll; }

    static const QColor HoverColour;  // RGB 250, 140, 100
    static const QColor NormalColour; // RGB 128, 128, 128

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QToolButton* toolButton(const QString& name, const QString& hint, int icon);
    void colourButton(QToolButton* button, const QColor& colour);
    void showExportMenu();
    void onPrintClicked();
    void onThumbnailClicked(int row);
    QString askForFile(ExportFormat format);

    ReportLayout layout;
    QToolButton* printTool;
    QToolButton* exportTool;
    QToolButton* zoomInTool;
    QToolButton* zoomOutTool;
    QToolButton* closeTool;
    QWidget* body;
    QListWidget* thumbnailList;
    QScrollArea* scroll;
    ReportPagesView* pages;
    QFrame* menu;
    QList<QToolButton*> menuItems;
    QTimer* hideMenuTimer;
    FileChooser chooseFile;
    DialogMemory* dialogMemory = nullptr;
};
