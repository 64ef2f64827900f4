/*
 * Builds the clipboard assistant window and handles the user's editing of the analysed grid. One
 * ImportGridModel feeds two table views that share a selection model: a narrow fixed view with the
 * columns up to the found-name column, and a scrolling view with the rest, their vertical scroll
 * bars tied together. Keystrokes in a cell editor reach the model through TypingDelegate. In the
 * name column a short single-shot timer then opens a reference name list beneath the cell and
 * recounts errors, and picking a name writes it into the grid. The buttons and the title-row check
 * box end the showing with an Outcome.
 */
#include "ui/assistant/FormCopiar.h"

#include "import/ClipboardImport.h"
#include "import/ImportTexts.h"
#include "ui/assistant/ImportGridModel.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QListWidget>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Fixed height of every grid row, in pixels; the name lists are 200 by 200 pixels at most.
constexpr int RowHeight = 20;
constexpr int ListWidth = 200;
constexpr int ListHeight = 200;

// Both views are made alike from the same model so rows line up side by side; editing starts on a
// key press or a click on an already selected cell.
QTableView* makeGridView(QWidget* parent, ImportGridModel* model)
{
    auto* view = new QTableView(parent);
    view->setModel(model);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(RowHeight);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setHighlightSections(false);
    view->setShowGrid(true);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                          | QAbstractItemView::SelectedClicked);
    view->setTabKeyNavigation(true);
    view->setWordWrap(false);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return view;
}

QToolButton* makePictureButton(QWidget* parent, const QString& name, const QString& hint, QStyle::StandardPixmap icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(36, 32);
    button->setAutoRaise(false);
    // Orange while the pointer is over it, grey otherwise.
    button->setStyleSheet(QStringLiteral("QToolButton { background-color: rgb(192, 192, 192); border: 1px solid gray; "
                                         "border-radius: 4px; }"
                                         "QToolButton:hover { background-color: rgb(250, 138, 100); }"));
    return button;
}

// The lists are children of the dialog but not in any layout, so ShowNameList places them by hand
// over the grid; they start hidden.
QListWidget* makeNameList(QWidget* parent, const QString& name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setFixedWidth(ListWidth);
    list->setStyleSheet(QStringLiteral("QListWidget { background-color: rgb(201, 231, 231); }"));
    list->hide();
    return list;
}

} // namespace

// Hands every keystroke of a cell editor to the window, as the grid reports each
// change of the text being edited.
class TypingDelegate : public QStyledItemDelegate {
public:
    TypingDelegate(TForm4* form, QObject* parent) : QStyledItemDelegate(parent), form(form) {}

    // Only line editors are hooked. The grid row and column are fixed when the editor opens, and
    // textEdited fires for user typing only, not for text set by code, so each keystroke reaches
    // StringGrid1SetEditText.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const int row = ImportGridModel::gridRow(index.row());
            const int column = index.column();
            // openEditor is a QPointer, so it becomes null once the editor is destroyed.
            form->openEditor = line;
            QObject::connect(line, &QLineEdit::textEdited, form,
                             [f = form, row, column](const QString& text) { f->StringGrid1SetEditText(row, column, text); });
        }
        return editor;
    }

private:
    TForm4* form;
};


TForm4::TForm4(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Asistente portapapeles"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setProperty("helpContext", HelpContext);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(13);
    setFont(tahoma);
    resize(803, 500);

    // One model, owned by the dialog, serves both grid views.
    model = new ImportGridModel(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    StaticText20 = new QLabel(QStringLiteral(" MUESTREO DE MACROINVERTEBRADOS"), this);
    StaticText20->setObjectName(QStringLiteral("StaticText20"));
    StaticText20->setAutoFillBackground(true);
    StaticText20->setStyleSheet(QStringLiteral("QLabel { background-color: black; color: white; font-weight: bold; padding: 3px; }"));
    layout->addWidget(StaticText20);

    auto* gridArea = new QWidget(this);
    auto* gridLayout = new QHBoxLayout(gridArea);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    StringGrid1Fixed = makeGridView(gridArea, model);
    StringGrid1Fixed->setObjectName(QStringLiteral("StringGrid1Fixed"));
    StringGrid1Fixed->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The fixed view takes no focus, so keyboard input and the current cell stay in StringGrid1.
    StringGrid1Fixed->setFocusPolicy(Qt::NoFocus);
    StringGrid1 = makeGridView(gridArea, model);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setToolTip(QStringLiteral("Haga un doble click para activar la lista de nombres."));
    StringGrid1->setItemDelegate(new TypingDelegate(this, StringGrid1));
    // Sharing the selection model makes a selection or current cell in one view show in the other.
    StringGrid1Fixed->setSelectionModel(StringGrid1->selectionModel());
    gridLayout->addWidget(StringGrid1Fixed);
    gridLayout->addWidget(StringGrid1, 1);
    layout->addWidget(gridArea, 1);

    // Each scroll bar follows the other; setValue emits valueChanged only on a real change, so the
    // pair does not loop.
    connect(StringGrid1->verticalScrollBar(), &QScrollBar::valueChanged, StringGrid1Fixed->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(StringGrid1Fixed->verticalScrollBar(), &QScrollBar::valueChanged, StringGrid1->verticalScrollBar(),
            &QScrollBar::setValue);
    // Resizing a column in the fixed view resizes the view itself to fit.
    connect(StringGrid1Fixed->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { updateFixedWidth(); });
    // The grid reports a click after a double click as well; only the double click counts then.
    connect(StringGrid1, &QTableView::doubleClicked, this, [this] {
        clickEndsDoubleClick = true;
        StringGrid1DblClick();
    });
    connect(StringGrid1, &QTableView::clicked, this, [this] {
        if (!clickEndsDoubleClick)
            StringGrid1Click();
    });
    // The viewport filter lets eventFilter see every mouse press before the view handles it.
    StringGrid1->viewport()->installEventFilter(this);
    connect(StringGrid1Fixed, &QTableView::clicked, this, [this] { StringGrid1Click(); });

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("PanelBottom"));
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(4, 4, 4, 4);
    PanelWarning = new QLabel(bottom);
    PanelWarning->setObjectName(QStringLiteral("PanelWarning"));
    PanelWarning->setFixedWidth(310);
    PanelWarning->setWordWrap(true);
    PanelWarning->setStyleSheet(QStringLiteral(
        "QLabel { font-weight: bold; border: 1px solid rgb(180, 160, 0); padding: 2px; "
        "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(255, 255, 0), stop:1 rgb(255, 255, 200)); }"));
    // Hidden but still taking its width, so showing or hiding the warning does not shift the other
    // controls.
    QSizePolicy keepPlace = PanelWarning->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    PanelWarning->setSizePolicy(keepPlace);
    PanelWarning->hide();
    StaticText1 = new QLabel(bottom);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setAlignment(Qt::AlignCenter);
    StaticText1->setWordWrap(true);
    StaticText1->setMinimumWidth(80);
    // An ignored horizontal policy keeps long layout text from widening the window; it wraps
    // instead.
    StaticText1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    StaticText1->setStyleSheet(QStringLiteral("QLabel { background-color: silver; padding: 3px; }"));
    CheckBox1 = new QCheckBox(QStringLiteral("Primera fila contiene títulos"), bottom);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    AdvSmoothButton5 = makePictureButton(bottom, QStringLiteral("AdvSmoothButton5"), QStringLiteral("Comprobar nombres"),
                                         QStyle::SP_BrowserReload);
    AdvSmoothButton8 = makePictureButton(bottom, QStringLiteral("AdvSmoothButton8"), QStringLiteral("Pegar datos"),
                                         QStyle::SP_DialogApplyButton);
    AdvSmoothButton1 = makePictureButton(bottom, QStringLiteral("AdvSmoothButton1"), QStringLiteral("Cancelar operación"),
                                         QStyle::SP_DialogCancelButton);
    bottomLayout->addWidget(PanelWarning);
    bottomLayout->addWidget(StaticText1, 1);
    bottomLayout->addWidget(CheckBox1);
    bottomLayout->addWidget(AdvSmoothButton5);
    bottomLayout->addWidget(AdvSmoothButton8);
    bottomLayout->addWidget(AdvSmoothButton1);
    layout->addWidget(bottom);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->showMessage(QStringLiteral("(*)  Campos de sólo lectura o de cálculo automático."));
    StatusBar1->hide();

    ListBox1 = makeNameList(this, QStringLiteral("ListBox1"));
    ListBox2 = makeNameList(this, QStringLiteral("ListBox2"));
    connect(ListBox1, &QListWidget::itemClicked, this, &TForm4::ListBox2Click);
    connect(ListBox2, &QListWidget::itemClicked, this, &TForm4::ListBox2Click);

    connect(AdvSmoothButton5, &QToolButton::clicked, this, &TForm4::AdvSmoothButton5Click);
    connect(AdvSmoothButton8, &QToolButton::clicked, this, &TForm4::AdvSmoothButton8Click);
    connect(AdvSmoothButton1, &QToolButton::clicked, this, &TForm4::AdvSmoothButton1Click);
    connect(CheckBox1, &QCheckBox::clicked, this, &TForm4::CheckBox1Click);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Single shot, and restarted by each keystroke in the name column, so it fires 100 ms after
    // the last one.
    Timer1->setInterval(100);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TForm4::Timer1Timer);

    TimerHideWarning = new QTimer(this);
    TimerHideWarning->setObjectName(QStringLiteral("TimerHideWarning"));
    // Ticks every second for the whole life of the window to age the warning; see
    // TimerHideWarningTimer.
    TimerHideWarning->setInterval(1000);
    connect(TimerHideWarning, &QTimer::timeout, this, &TForm4::TimerHideWarningTimer);
    TimerHideWarning->start();
}

bool TForm4::eventFilter(QObject* watched, QEvent* event)
{
    // The second press of a double click arrives as a MouseButtonDblClick event, not a press, so
    // the flag set by the double click survives its trailing click and is cleared only by the next
    // real press.
    if (watched == StringGrid1->viewport() && event->type() == QEvent::MouseButtonPress)
        clickEndsDoubleClick = false;
    return QDialog::eventFilter(watched, event);
}

void TForm4::SetTitle(const QString& text)
{
    StaticText20->setText(text);
}

void TForm4::SetImport(const ImportGrid& grid, const QString& layoutText)
{
    hideLists();
    model->setGrid(grid);
    StaticText1->setText(layoutText);
    for (int c = 0; c < model->columnCount(); ++c) {
        // Columns up to FoundNameColumn show only in the fixed view, all others only in the
        // scrolling view; both views still hold every column.
        const bool fixed = c <= ImportGrid::FoundNameColumn;
        StringGrid1Fixed->setColumnHidden(c, !fixed);
        StringGrid1->setColumnHidden(c, fixed);
    }
    applyColumnWidths();
    StringGrid1->horizontalScrollBar()->setValue(0);
    StringGrid1->verticalScrollBar()->setValue(0);
    // The current cell starts on the name column of the first model row, if there is one, so
    // typing begins there.
    if (model->rowCount() > 0)
        StringGrid1->setCurrentIndex(model->index(0, ImportGrid::NameColumn));
}

void TForm4::SetReferenceList(const QStringList& items)
{
    fullList = items;
    ListBox1->clear();
    ListBox1->addItems(items);
}

void TForm4::SetErrorCount(int count)
{
    if (count == 0)
        PanelWarning->hide();
    else
        showWarning(ImportTexts::errorCount(count));
}

bool TForm4::firstRowHasTitles() const
{
    return CheckBox1->isChecked();
}

const ImportGrid& TForm4::importGrid() const
{
    return model->grid();
}

int TForm4::currentGridRow() const
{
    const QModelIndex current = StringGrid1->currentIndex();
    // gridRow converts the view row to the grid's own row numbering; -1 means no current cell.
    return current.isValid() ? ImportGridModel::gridRow(current.row()) : -1;
}

int TForm4::currentColumn() const
{
    const QModelIndex current = StringGrid1->currentIndex();
    return current.isValid() ? current.column() : -1;
}

void TForm4::applyColumnWidths()
{
    const ImportGrid& grid = model->grid();
    for (int c = 0; c < grid.columnCount(); ++c) {
        // Both views get the same widths so a column keeps its width in whichever view shows it.
        int width = grid.columnWidth(c);
        // The status column is made wide enough for its longest text in the font at hand.
        if (c == ImportGrid::StatusColumn)
            width = std::max(width, StringGrid1Fixed->fontMetrics().horizontalAdvance(QStringLiteral("ERROR(MULT.)")) + 12);
        StringGrid1Fixed->setColumnWidth(c, width);
        StringGrid1->setColumnWidth(c, width);
    }
    updateFixedWidth();
}

void TForm4::updateFixedWidth()
{
    // Exactly the status and found-name column widths plus the frame on both sides, so the fixed
    // view shows those columns without a scroll bar.
    const int width = StringGrid1Fixed->columnWidth(ImportGrid::StatusColumn)
        + StringGrid1Fixed->columnWidth(ImportGrid::FoundNameColumn) + 2 * StringGrid1Fixed->frameWidth();
    StringGrid1Fixed->setFixedWidth(width);
}

void TForm4::showWarning(const QString& text)
{
    PanelWarning->setText(text);
    PanelWarning->show();
}

void TForm4::hideLists()
{
    ListBox1->hide();
    ListBox2->hide();
}

void TForm4::StringGrid1SetEditText(int gridRow, int column, const QString& text)
{
    // Every keystroke is stored at once, so the model matches the editor before it is committed.
    model->setTypedText(gridRow, column, text);
    // Only name typing reopens the name list; restarting the timer on each key debounces it.
    if (column == ImportGrid::NameColumn)
        Timer1->start();
}

void TForm4::Timer1Timer()
{
    Timer1->stop();
    ShowNameList();
    CountImportErrors();
}

void TForm4::ShowNameList()
{
    const ImportGrid& grid = model->grid();
    const int row = currentGridRow();
    // Opens nothing outside the name column or above the first data row.
    if (currentColumn() != ImportGrid::NameColumn || row < grid.firstDataRow())
        return;

    const QString text = TrimCell(grid.cell(row, ImportGrid::NameColumn));
    // An empty name shows ListBox1 with the whole reference list as SetReferenceList filled it;
    // otherwise ListBox2 is refilled with the FilterNameList matches for the typed text. The other
    // list is hidden.
    QListWidget* list = text.isEmpty() ? ListBox1 : ListBox2;
    (text.isEmpty() ? ListBox2 : ListBox1)->hide();
    StringGrid1->horizontalScrollBar()->setValue(0); // the name column first after the fixed ones
    if (!text.isEmpty()) {
        list->clear();
        list->addItems(FilterNameList(text, fullList));
    }

    // The list is 200 pixels high unless its items need less: 5 rows of 18 pixels and a 1-pixel
    // frame give 92, so 97.
    int height = ListHeight;
    if (list->count() > 0) {
        const int itemsHeight = list->sizeHintForRow(0) * list->count() + 2 * list->frameWidth();
        if (itemsHeight < ListHeight)
            height = itemsHeight + 5;
    }
    list->setFixedHeight(height);
    const QRect cell = StringGrid1->visualRect(StringGrid1->currentIndex());
    // Placed just below the current cell and 5 pixels in from the grid's left edge, then moved up
    // if it would pass the window's bottom, but not above the top.
    QPoint at = StringGrid1->viewport()->mapTo(this, QPoint(0, cell.bottom() + 1));
    at.setX(StringGrid1->mapTo(this, QPoint(0, 0)).x() + 5);
    if (at.y() + height > this->height())
        at.setY(std::max(0, this->height() - height));
    list->move(at);
    list->raise();
    list->setVisible(list->count() > 0);
}

void TForm4::StringGrid1DblClick()
{
    ShowNameList();
}

void TForm4::StringGrid1Click()
{
    hideLists();
}

void TForm4::ListBox2Click(QListWidgetItem* item)
{
    if (!item)
        return;
    // A name still being typed is taken first, so that it cannot overwrite the pick.
    if (openEditor) {
        QAbstractItemDelegate* delegate = StringGrid1->itemDelegate();
        // commitData writes the editor text to the model before closeEditor destroys the editor,
        // which also clears openEditor.
        emit delegate->commitData(openEditor);
        emit delegate->closeEditor(openEditor, QAbstractItemDelegate::NoHint);
    }
    const int row = currentGridRow();
    // Title rows above the first data row take no name.
    if (row < model->grid().firstDataRow())
        return;
    PickNameListEntry(model->grid(), row, item->text(), fullList);
    // The grid is changed directly, so the model is told which row to repaint.
    model->gridRowChanged(row);
    hideLists();
    CountImportErrors();
}

void TForm4::CountImportErrors()
{
    PanelWarning->hide();
    const int errors = ::CountImportErrors(model->grid());
    if (errors != 0)
        showWarning(ImportTexts::errorCount(errors));
}

void TForm4::TimerHideWarningTimer()
{
    if (PanelWarning->isHidden())
        return;
    // Traced at one tick per second: the first tick with the warning visible sets 5, the next four
    // count down to 1, and the sixth hides it, so a warning stays about five to six seconds.
    if (warningCountdown == 0) {
        warningCountdown = 5;
    } else if (warningCountdown == 1) {
        PanelWarning->hide();
        warningCountdown = 0;
    } else {
        --warningCountdown;
    }
}

void TForm4::AdvSmoothButton5Click()
{
    hideLists();
    done(CheckAgain);
}

void TForm4::AdvSmoothButton8Click()
{
    hideLists();
    done(Paste);
}

void TForm4::AdvSmoothButton1Click()
{
    hideLists();
    done(Cancel);
}

void TForm4::CheckBox1Click()
{
    // Changing the title-row choice needs a new analysis, so it ends the showing with CheckAgain
    // at once.
    done(CheckAgain);
}
