#pragma once
#include "import/ImportGrid.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

class ImportGridModel;
class QCheckBox;
class TypingDelegate;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QStatusBar;
class QTableView;
class QTimer;
class QToolButton;

// The clipboard assistant: the modal window in which the user reviews an analysed
// clipboard table, corrects names by picking them from the reference list and
// chooses to paste, check again or cancel. Created once and filled anew before each
// showing; it keeps nothing between showings but the title-row check box.
class TForm4 : public QDialog {
    Q_OBJECT
public:
    // The three ways a showing ends (the value exec() returns).
    enum Outcome { Cancel = QDialog::Rejected, Paste = QDialog::Accepted, CheckAgain = 2 };
    static constexpr int HelpContext = 210;

    explicit TForm4(QWidget* parent = nullptr);

    // Filled by the import before each showing.
    void SetTitle(const QString& text);                       // the title strip
    void SetImport(const ImportGrid& grid, const QString& layoutText);
    void SetReferenceList(const QStringList& items);          // "NomTot [ID]", sorted
    void SetErrorCount(int count);

    // Read by the import after a showing.
    bool firstRowHasTitles() const;
    const ImportGrid& importGrid() const;
    Outcome outcome() const { return Outcome(result()); }

    // Opens the name list for the current cell (double click, or a pause in typing).
    void ShowNameList();
    // The error count after a change: hides the warning, shows it again when not 0.
    void CountImportErrors();

    // Controls, under their designer names.
    QLabel* StaticText20;
    QTableView* StringGrid1;      // the name and value columns (scrolls)
    QTableView* StringGrid1Fixed; // the status and found-name columns (never scrolls)
    QListWidget* ListBox1;
    QListWidget* ListBox2;
    QLabel* PanelWarning;
    QLabel* StaticText1;
    QCheckBox* CheckBox1;
    QToolButton* AdvSmoothButton5;
    QToolButton* AdvSmoothButton8;
    QToolButton* AdvSmoothButton1;
    QTimer* Timer1;
    QTimer* TimerHideWarning;
    QStatusBar* StatusBar1;

public slots:
    void StringGrid1SetEditText(int gridRow, int column, const QString& text);
    void Timer1Timer();
    void TimerHideWarningTimer();
    void StringGrid1DblClick();
    void StringGrid1Click();
    void ListBox2Click(QListWidgetItem* item);
    void AdvSmoothButton5Click();
    void AdvSmoothButton8Click();
    void AdvSmoothButton1Click();
    void CheckBox1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hideLists();
    void showWarning(const QString& text);
    int currentGridRow() const;
    int currentColumn() const;
    void applyColumnWidths();
    void updateFixedWidth();

    friend class TypingDelegate;
    QPointer<QWidget> openEditor; // the cell editor while a cell is being edited
    ImportGridModel* model;
    QStringList fullList;
    int warningCountdown = 0;
    bool clickEndsDoubleClick = false;
};
