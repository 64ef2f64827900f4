#pragma once
#include "import/ClipboardImport.h"
#include "import/ImportGrid.h"
#include "ui/common/PictureButton.h"
#include "ui/common/WarningCountdown.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <functional>

class ImportGridModel;
class QCheckBox;
class TypingDelegate;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QRadioButton;
class QSplitter;
class QStatusBar;
class QTableView;
class QTimer;

// The clipboard assistant (TForm4 in the design): the modal window in which the user
// reviews an analysed clipboard table, corrects names by picking them from the reference
// list and chooses to paste, check again or cancel. Created once and filled anew before each
// showing; it keeps nothing between showings but the title-row check box.
class ClipboardAssistant : public QDialog {
    Q_OBJECT
public:
    // The three ways a showing ends (the value exec() returns).
    enum Outcome { Cancel = QDialog::Rejected, Paste = QDialog::Accepted, CheckAgain = 2 };
    static constexpr int HelpContext = 210;

    explicit ClipboardAssistant(QWidget* parent = nullptr);

    // Filled by the import before each showing.
    void setTitle(const QString& text);                       // the title strip
    void setImport(const ImportGrid& grid, const QString& layoutText);
    void setReferenceList(const QStringList& items);          // "NomTot [ID]", sorted
    void setErrorCount(int count);
    // Values that will not be written as they read (quantities, dates, vegetation
    // types), told below the error count; set before setErrorCount.
    void setValueProblems(const QStringList& problems);
    // How to tell, for the grid as it stands and the choice for samples that exist
    // already, which values are unreadable and what the paste will create; asked again
    // after every correction and every change of that choice.
    using Preview = std::function<ImportPreview(const ImportGrid&, DuplicatePolicy)>;
    void setPreview(Preview preview);
    void updatePreview();

    // What the paste does with samples that exist already with the same station and
    // date: skip them (what a new import starts with) or create them again.
    DuplicatePolicy duplicatePolicy() const;
    void setDuplicatePolicy(DuplicatePolicy policy);

    // Read by the import after a showing.
    bool firstRowHasTitles() const;
    const ImportGrid& importGrid() const;
    Outcome outcome() const { return Outcome(result()); }

    // Opens the name list for the current cell (double click, or a pause in typing).
    void showNameList();
    // The error count after a change: hides the warning, shows it again when not 0.
    void countImportErrors();

    // Controls (their object names are those of the design).
    QLabel* titleStrip;              // " MUESTREO DE MACROINVERTEBRADOS"
    QTableView* nameGrid;            // the name and value columns (scrolls)
    QTableView* fixedGrid;           // the status and found-name columns (never scrolls)
    QListWidget* fullNameList;       // every reference name, for an empty cell
    QListWidget* matchingNameList;   // the reference names matching the cell's text
    QLabel* warningLabel;            // the error count, hidden by its countdown
    QStringList valueProblems;       // shown with the error count, all of them in its tip
    QLabel* layoutLabel;             // where the data will be pasted
    QSplitter* splitter;             // the grid above, the plan below
    QWidget* planPanel;              // the summary and the two lists below it
    QListWidget* problemList;        // values that will not be written as they read, one row each
    QLabel* planLabel;               // the summary: "Se crearán N muestreos y M estaciones nuevas: …"
    QListWidget* planDetailList;     // where each sample goes, one row each (scrolls)
    QWidget* duplicatesPanel;        // shown when samples exist already with the same station and date
    QLabel* duplicatesLabel;         // "Muestreos que ya existen con la misma estación y fecha: N"
    QRadioButton* skipDuplicatesButton;   // "Omitir los que ya existen" (the default)
    QRadioButton* createDuplicatesButton; // "Crearlos de nuevo"
    QCheckBox* titlesBox;            // "Primera fila contiene títulos"
    PictureButton* checkButton;      // "Comprobar nombres"
    PictureButton* pasteButton;      // "Pegar datos"
    PictureButton* cancelButton;     // "Cancelar operación"
    QTimer* typingTimer;             // the pause in typing that opens the name list
    QTimer* warningTimer;            // ticks the warning's countdown once a second
    QStatusBar* statusBar;

public slots:
    void onCellTextEdited(int gridRow, int column, const QString& text);
    void onTypingPaused();
    void onWarningTick();
    void onGridDoubleClicked();
    void onGridClicked();
    void onNameListClicked(QListWidgetItem* item);
    void onCheckClicked();
    void onPasteClicked();
    void onCancelClicked();
    void onTitlesClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makePlanPanel();
    QWidget* makeDuplicatesPanel(QWidget* parent);
    // Lists below the summary: the detail of the samples or values to correct.
    bool hasPlanToRead() const;
    // The size a showing starts from: the designed one, larger when there is a plan to read.
    QSize comfortableSize() const;
    // Gives the plan its room below the grid, the grid the rest.
    void sharePlanAndGrid();
    void hideLists();
    void showWarning(const QString& text);
    int currentGridRow() const;
    int currentColumn() const;
    void applyColumnWidths();
    void updateFixedWidth();

    friend class TypingDelegate;
    Preview previewOf;
    QPointer<QWidget> openEditor; // the cell editor while a cell is being edited
    ImportGridModel* model;
    QStringList fullList;
    WarningCountdown countdown;
    bool clickEndsDoubleClick = false;
};
