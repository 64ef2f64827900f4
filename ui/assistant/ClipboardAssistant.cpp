/*
 * Builds and runs the modal window in which an analysed clipboard table is reviewed, corrected and
 * then pasted, checked again or dropped. One ImportGridModel feeds two table views that also share
 * a selection model: the left view shows the columns up to the found name and never scrolls, and
 * the right view shows the rest and keeps its rows level with the left one. setImport loads a
 * grid, and updatePreview then asks the Preview function what the paste would create and fills the
 * plan panel below the splitter. Typing in the name column starts a short timer whose timeout
 * opens a filtered name list under the cell, and picking from that list writes the name through
 * PickNameListEntry. Each button ends the showing with done() and an Outcome, which the caller
 * reads afterwards.
 */
#include "ui/assistant/ClipboardAssistant.h"

#include "import/ClipboardImport.h"
#include "import/ImportPlanSummary.h"
#include "import/ImportTexts.h"
#include "ui/assistant/ImportGridModel.h"
#include "ui/common/PictureButton.h"
#include "ui/common/ScreenFit.h"
#include "ui/help/HelpContext.h"
#include "ui/help/HelpWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The fixed height of every grid row in both views; it also sets the least grid height and the
// least height of the plan lists.
constexpr int RowHeight = 20;
constexpr int ListWidth = 200;
// The tallest a name list may be; showNameList makes shorter lists fit their items.
constexpr int ListHeight = 200;
// The grid keeps at least this many rows in sight however small the screen.
constexpr int LeastGridRows = 6;
// The designed size, and the height that gives a plan its own room below the grid.
constexpr QSize DesignedSize(803, 500);
constexpr QSize SizeWithPlan(1000, 680);
// The plan's first share of the height below the grid, when it has lists to show.
constexpr int PlanRoom = 180;

// Both views are built the same way over one model. The horizontal scroll bar is always on in
// both, so their viewports are equally tall whether or not either needs to scroll sideways.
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
    // Double click is not an edit trigger, so it stays free to open the name list; a key, F2 or a
    // click on a selected cell starts editing.
    view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                          | QAbstractItemView::SelectedClicked);
    view->setTabKeyNavigation(true);
    view->setWordWrap(false);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return view;
}

PictureButton* makePictureButton(QWidget* parent, const QString& name, const QString& hint, QStyle::StandardPixmap icon)
{
    auto* button = new PictureButton(name, hint, parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setFixedSize(36, 32);
    button->setFace(QStringLiteral("border-radius: 4px;"));
    return button;
}

// The name lists are children of the dialog, outside any layout, and start hidden; showNameList
// places them over the grid when needed.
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
    TypingDelegate(ClipboardAssistant* form, QObject* parent) : QStyledItemDelegate(parent), form(form) {}

    // Only line editors are hooked. The row is turned from a view row into a grid row once, when
    // the editor is created, so each edit reports the cell the editor was opened for. openEditor
    // is kept so that a pick from a name list can commit the editor first.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const int row = ImportGridModel::gridRow(index.row());
            const int column = index.column();
            form->openEditor = line;
            QObject::connect(line, &QLineEdit::textEdited, form,
                             [f = form, row, column](const QString& text) { f->onCellTextEdited(row, column, text); });
        }
        return editor;
    }

private:
    ClipboardAssistant* form;
};


ClipboardAssistant::ClipboardAssistant(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Asistente portapapeles"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // F1 opens the assistant's page: the main window's key does not reach a modal dialog.
    InstallHelpKey(this, HelpContext);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(13);
    setFont(tahoma);
    resize(DesignedSize);
    setSizeGripEnabled(true);
    // However many samples a paste holds, the window stays within the screen: the grid
    // and the plan scroll and share the height.
    KeepWindowOnScreen(this);

    // The one model that both views show; each view hides the columns the other one shows.
    model = new ImportGridModel(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    titleStrip = new QLabel(QStringLiteral(" MUESTREO DE MACROINVERTEBRADOS"), this);
    titleStrip->setObjectName(QStringLiteral("StaticText20"));
    titleStrip->setAutoFillBackground(true);
    titleStrip->setStyleSheet(QStringLiteral("QLabel { background-color: black; color: white; font-weight: bold; padding: 3px; }"));
    layout->addWidget(titleStrip);

    auto* gridArea = new QWidget(this);
    auto* gridLayout = new QHBoxLayout(gridArea);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    fixedGrid = makeGridView(gridArea, model);
    fixedGrid->setObjectName(QStringLiteral("StringGrid1Fixed"));
    // The fixed view has no vertical bar of its own and takes no focus; its scrolling follows the
    // name view through the connections below.
    fixedGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixedGrid->setFocusPolicy(Qt::NoFocus);
    nameGrid = makeGridView(gridArea, model);
    nameGrid->setObjectName(QStringLiteral("StringGrid1"));
    nameGrid->setToolTip(QStringLiteral("Haga un doble click para activar la lista de nombres."));
    nameGrid->setItemDelegate(new TypingDelegate(this, nameGrid));
    // Sharing the selection model means a cell selected in either view is selected in both, and
    // both share one current index, which currentGridRow reads.
    fixedGrid->setSelectionModel(nameGrid->selectionModel());
    gridLayout->addWidget(fixedGrid);
    gridLayout->addWidget(nameGrid, 1);
    // The header, six rows of 20 px, the horizontal bar and both frames. For example, a 24 px
    // header, a 16 px bar and a 1 px frame give 24 + 120 + 16 + 2 = 162 px.
    const int leastGridHeight = nameGrid->horizontalHeader()->sizeHint().height() + LeastGridRows * RowHeight
        + nameGrid->horizontalScrollBar()->sizeHint().height() + 2 * nameGrid->frameWidth();
    gridArea->setMinimumHeight(leastGridHeight);

    // The grid above, the plan below: the user reads what the paste will create (and the
    // values that will not be written as they read) before pressing it, and drags the
    // handle between them for more of either.
    splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("SplitterPlan"));
    // Neither the grid nor the plan can be dragged down to nothing.
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(6);
    splitter->addWidget(gridArea);
    splitter->addWidget(makePlanPanel());
    // When the window grows, the grid takes the extra height and the plan keeps its own.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    layout->addWidget(splitter, 1);

    // The two vertical bars follow each other in both directions. This does not loop, because
    // QScrollBar::setValue emits valueChanged only when the value actually changes.
    connect(nameGrid->verticalScrollBar(), &QScrollBar::valueChanged, fixedGrid->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(fixedGrid->verticalScrollBar(), &QScrollBar::valueChanged, nameGrid->verticalScrollBar(),
            &QScrollBar::setValue);
    // Resizing a column of the fixed view also resizes the view itself, so it stays exactly as
    // wide as its two columns.
    connect(fixedGrid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { updateFixedWidth(); });
    // The grid reports a click after a double click as well; only the double click counts then.
    connect(nameGrid, &QTableView::doubleClicked, this, [this] {
        clickEndsDoubleClick = true;
        onGridDoubleClicked();
    });
    connect(nameGrid, &QTableView::clicked, this, [this] {
        if (!clickEndsDoubleClick)
            onGridClicked();
    });
    // The filter clears clickEndsDoubleClick on each press. A double click arrives as
    // MouseButtonDblClick, not as a press, so the flag set by doubleClicked lasts through the
    // click that follows it.
    nameGrid->viewport()->installEventFilter(this);
    // The fixed view has no double click handling: any click on it only closes the name lists.
    connect(fixedGrid, &QTableView::clicked, this, [this] { onGridClicked(); });

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("PanelBottom"));
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(4, 4, 4, 4);
    warningLabel = new QLabel(bottom);
    warningLabel->setObjectName(QStringLiteral("PanelWarning"));
    warningLabel->setFixedWidth(310);
    warningLabel->setWordWrap(true);
    warningLabel->setStyleSheet(QStringLiteral(
        "QLabel { font-weight: bold; border: 1px solid rgb(180, 160, 0); padding: 2px; "
        "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(255, 255, 0), stop:1 rgb(255, 255, 200)); }"));
    // The warning keeps its 310 px when hidden, so the rest of the bottom band does not shift each
    // time the countdown hides it.
    QSizePolicy keepPlace = warningLabel->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    warningLabel->setSizePolicy(keepPlace);
    warningLabel->hide();
    layoutLabel = new QLabel(bottom);
    layoutLabel->setObjectName(QStringLiteral("StaticText1"));
    layoutLabel->setAlignment(Qt::AlignCenter);
    layoutLabel->setWordWrap(true);
    layoutLabel->setMinimumWidth(80);
    // Ignored width: a long text wraps inside whatever room is left and never widens the window.
    layoutLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layoutLabel->setStyleSheet(QStringLiteral("QLabel { background-color: silver; padding: 3px; }"));
    titlesBox = new QCheckBox(QStringLiteral("Primera fila contiene títulos"), bottom);
    titlesBox->setObjectName(QStringLiteral("CheckBox1"));
    checkButton = makePictureButton(bottom, QStringLiteral("AdvSmoothButton5"), QStringLiteral("Comprobar nombres"),
                                         QStyle::SP_BrowserReload);
    pasteButton = makePictureButton(bottom, QStringLiteral("AdvSmoothButton8"), QStringLiteral("Pegar datos"),
                                         QStyle::SP_DialogApplyButton);
    cancelButton = makePictureButton(bottom, QStringLiteral("AdvSmoothButton1"), QStringLiteral("Cancelar operación"),
                                         QStyle::SP_DialogCancelButton);
    bottomLayout->addWidget(warningLabel);
    bottomLayout->addWidget(layoutLabel, 1);
    bottomLayout->addWidget(titlesBox);
    bottomLayout->addWidget(checkButton);
    bottomLayout->addWidget(pasteButton);
    bottomLayout->addWidget(cancelButton);
    layout->addWidget(bottom);

    // The status bar is created with its message but hidden, and it is never added to the layout.
    statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar1"));
    statusBar->showMessage(QStringLiteral("(*)  Campos de sólo lectura o de cálculo automático."));
    statusBar->hide();

    fullNameList = makeNameList(this, QStringLiteral("ListBox1"));
    matchingNameList = makeNameList(this, QStringLiteral("ListBox2"));
    connect(fullNameList, &QListWidget::itemClicked, this, &ClipboardAssistant::onNameListClicked);
    connect(matchingNameList, &QListWidget::itemClicked, this, &ClipboardAssistant::onNameListClicked);

    connect(checkButton, &QToolButton::clicked, this, &ClipboardAssistant::onCheckClicked);
    connect(pasteButton, &QToolButton::clicked, this, &ClipboardAssistant::onPasteClicked);
    connect(cancelButton, &QToolButton::clicked, this, &ClipboardAssistant::onCancelClicked);
    connect(titlesBox, &QCheckBox::clicked, this, &ClipboardAssistant::onTitlesClicked);

    // Single-shot and restarted at every keystroke in the name column, so it fires only after 100
    // ms without typing.
    typingTimer = new QTimer(this);
    typingTimer->setObjectName(QStringLiteral("Timer1"));
    typingTimer->setInterval(100);
    typingTimer->setSingleShot(true);
    connect(typingTimer, &QTimer::timeout, this, &ClipboardAssistant::onTypingPaused);

    // Repeats every second from construction onward; onWarningTick decides at each tick whether
    // the warning goes.
    warningTimer = new QTimer(this);
    warningTimer->setObjectName(QStringLiteral("TimerHideWarning"));
    warningTimer->setInterval(1000);
    connect(warningTimer, &QTimer::timeout, this, &ClipboardAssistant::onWarningTick);
    warningTimer->start();

    // A corrected quantity, code or date changes what is unreadable and what is created.
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                // Empty roles mean every role changed. The call is queued, so updatePreview runs
                // after the change that emitted the signal has returned, rather than inside it.
                if (roles.isEmpty() || roles.contains(Qt::EditRole) || roles.contains(Qt::DisplayRole))
                    QMetaObject::invokeMethod(this, [this] { updatePreview(); }, Qt::QueuedConnection);
            });
}

QWidget* ClipboardAssistant::makePlanPanel()
{
    planPanel = new QWidget(this);
    planPanel->setObjectName(QStringLiteral("PanelPlan"));
    auto* panelLayout = new QVBoxLayout(planPanel);
    panelLayout->setContentsMargins(4, 2, 4, 2);
    panelLayout->setSpacing(3);

    // The summary: read at a glance, each new station named once.
    planLabel = new QLabel(planPanel);
    planLabel->setObjectName(QStringLiteral("LabelPlan"));
    planLabel->setWordWrap(true);
    planLabel->setTextFormat(Qt::PlainText);
    planLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Ignored width lets a long summary wrap instead of widening the panel.
    planLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    planLabel->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; padding: 2px; }"));
    panelLayout->addWidget(planLabel);
    panelLayout->addWidget(makeDuplicatesPanel(planPanel));

    // Unreadable values beside the detail of every sample, both scrolling.
    auto* lists = new QHBoxLayout;
    lists->setSpacing(4);
    problemList = new QListWidget(planPanel);
    problemList->setObjectName(QStringLiteral("ListProblems"));
    problemList->setUniformItemSizes(true);
    problemList->setStyleSheet(QStringLiteral("QListWidget { color: rgb(170, 0, 0); }"));
    problemList->hide();
    planDetailList = new QListWidget(planPanel);
    planDetailList->setObjectName(QStringLiteral("ListPlanDetail"));
    planDetailList->setUniformItemSizes(true);
    planDetailList->setAlternatingRowColors(true);
    planDetailList->setSelectionMode(QAbstractItemView::NoSelection);
    planDetailList->setFocusPolicy(Qt::NoFocus);
    planDetailList->hide();
    // The problem list and the detail list stand side by side with equal stretch, and each is at
    // least three rows (60 px) tall.
    for (QListWidget* list : {problemList, planDetailList}) {
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        list->setMinimumHeight(3 * RowHeight);
        lists->addWidget(list, 1);
    }
    panelLayout->addLayout(lists, 1);
    return planPanel;
}

QWidget* ClipboardAssistant::makeDuplicatesPanel(QWidget* parent)
{
    // Pasting a table twice must not double its samples without the user choosing so:
    // the choice stands out while there is something to choose.
    duplicatesPanel = new QFrame(parent);
    duplicatesPanel->setObjectName(QStringLiteral("PanelDuplicates"));
    duplicatesPanel->setStyleSheet(QStringLiteral(
        "#PanelDuplicates { background-color: rgb(255, 236, 204); border: 1px solid rgb(220, 150, 60); border-radius: 3px; }"));
    auto* row = new QHBoxLayout(duplicatesPanel);
    row->setContentsMargins(6, 3, 6, 3);
    duplicatesLabel = new QLabel(duplicatesPanel);
    duplicatesLabel->setObjectName(QStringLiteral("LabelDuplicates"));
    duplicatesLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    duplicatesLabel->setMinimumWidth(120);
    skipDuplicatesButton = new QRadioButton(ImportTexts::duplicatesSkip(), duplicatesPanel);
    skipDuplicatesButton->setObjectName(QStringLiteral("RadioSkipDuplicates"));
    createDuplicatesButton = new QRadioButton(ImportTexts::duplicatesCreate(), duplicatesPanel);
    createDuplicatesButton->setObjectName(QStringLiteral("RadioCreateDuplicates"));
    auto* group = new QButtonGroup(duplicatesPanel);
    group->addButton(skipDuplicatesButton);
    group->addButton(createDuplicatesButton);
    // Skip is checked before the group is connected, so this first choice does not run a preview.
    skipDuplicatesButton->setChecked(true);
    row->addWidget(duplicatesLabel, 1);
    row->addWidget(skipDuplicatesButton);
    row->addWidget(createDuplicatesButton);
    // buttonToggled fires for the button that is unchecked and again for the one that is checked;
    // reacting only to the checked one gives one preview for each change of choice.
    connect(group, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool checked) {
        if (checked)
            updatePreview();
    });
    duplicatesPanel->hide();
    return duplicatesPanel;
}

DuplicatePolicy ClipboardAssistant::duplicatePolicy() const
{
    return createDuplicatesButton->isChecked() ? DuplicatePolicy::Create : DuplicatePolicy::Skip;
}

// Checking the button that is already checked toggles nothing, so the preview is rebuilt only when
// the choice really changes.
void ClipboardAssistant::setDuplicatePolicy(DuplicatePolicy policy)
{
    (policy == DuplicatePolicy::Create ? createDuplicatesButton : skipDuplicatesButton)->setChecked(true);
}

bool ClipboardAssistant::hasPlanToRead() const
{
    // isHidden reads the lists' own shown or hidden state, so the answer holds before the dialog
    // is shown, which is when setImport asks for it.
    return !planDetailList->isHidden() || !problemList->isHidden();
}

QSize ClipboardAssistant::comfortableSize() const
{
    // A plan to read (a multi-sample paste, or values to correct) gets room below the
    // grid without taking rows from it, and the columns of several samples room beside
    // the fixed ones.
    return hasPlanToRead() ? SizeWithPlan : DesignedSize;
}

// With a plan, the plan gets 180 px; without one, it gets only its minimum hint. The total is at
// least the comfortable height. For example, a 300 px splitter with a plan gives total 680 and
// sizes {500, 180}. The std::max with 1 keeps the grid's share positive.
void ClipboardAssistant::sharePlanAndGrid()
{
    const int planHeight = hasPlanToRead() ? PlanRoom : planPanel->minimumSizeHint().height();
    const int total = std::max(splitter->height(), comfortableSize().height());
    splitter->setSizes({std::max(total - planHeight, 1), planHeight});
}

bool ClipboardAssistant::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == nameGrid->viewport() && event->type() == QEvent::MouseButtonPress)
        clickEndsDoubleClick = false;
    return QDialog::eventFilter(watched, event);
}

void ClipboardAssistant::setTitle(const QString& text)
{
    titleStrip->setText(text);
}

void ClipboardAssistant::setImport(const ImportGrid& grid, const QString& layoutText)
{
    // A list left open from an earlier showing would otherwise stay over the new grid.
    hideLists();
    model->setGrid(grid);
    layoutLabel->setText(layoutText);
    // Columns up to FoundNameColumn are shown only in the fixed view, and every later column only
    // in the name view.
    for (int c = 0; c < model->columnCount(); ++c) {
        const bool fixed = c <= ImportGrid::FoundNameColumn;
        fixedGrid->setColumnHidden(c, !fixed);
        nameGrid->setColumnHidden(c, fixed);
    }
    applyColumnWidths();
    nameGrid->horizontalScrollBar()->setValue(0);
    nameGrid->verticalScrollBar()->setValue(0);
    if (model->rowCount() > 0)
        nameGrid->setCurrentIndex(model->index(0, ImportGrid::NameColumn));
    updatePreview();
    // At least the size that suits what it shows, larger when the user left it so; the
    // showing fits it to the screen.
    resize(size().expandedTo(comfortableSize()));
    sharePlanAndGrid();
}

void ClipboardAssistant::setPreview(Preview preview)
{
    previewOf = std::move(preview);
    updatePreview();
}

// Rebuilds every part of the plan from scratch on each call. Without a Preview function,
// everything is hidden and no cell is marked. Note that the splitter sizes are not changed here,
// only in setImport.
void ClipboardAssistant::updatePreview()
{
    problemList->clear();
    planDetailList->clear();
    QSet<QPair<int, int>> cells;
    if (!previewOf) {
        problemList->hide();
        planDetailList->hide();
        duplicatesPanel->hide();
        planLabel->clear();
        model->setProblemCells(cells);
        return;
    }
    const ImportPreview preview = previewOf(model->grid(), duplicatePolicy());
    if (!preview.problems.isEmpty()) {
        auto* heading = new QListWidgetItem(ImportTexts::problemCount(int(preview.problems.size())), problemList);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        for (const ImportProblem& p : preview.problems) {
            auto* item = new QListWidgetItem(p.text, problemList);
            // Each problem keeps its cell as QPoint(column, row), so x is the column. The set
            // passed to the model is keyed (row, column) instead.
            item->setData(Qt::UserRole, QPoint(p.column, p.row));
            cells.insert({p.row, p.column});
        }
    }
    problemList->setVisible(!preview.problems.isEmpty());
    planLabel->setText(SummariseImportPlan(preview.details).join(QLatin1Char('\n')));
    const QList<PlanDetailLine> detail = DetailImportPlan(preview.details);
    for (const PlanDetailLine& line : detail) {
        auto* item = new QListWidgetItem(line.text, planDetailList);
        if (line.kind == PlanDetailLine::Kind::Duplicate)
            item->setForeground(QColor(170, 85, 0));
        else if (line.kind == PlanDetailLine::Kind::Heading) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        }
    }
    planDetailList->setVisible(!detail.isEmpty());
    const qsizetype duplicates = preview.details.duplicateSamples().size();
    // The heading depends on the basis DuplicateBasis reports; the count follows it after a space.
    duplicatesLabel->setText(ImportTexts::duplicatesHeading(DuplicateBasis(preview.details)) + QLatin1Char(' ')
                             + QString::number(duplicates));
    duplicatesPanel->setVisible(duplicates > 0);
    model->setProblemCells(cells);
}

void ClipboardAssistant::setReferenceList(const QStringList& items)
{
    // The full list is kept for filtering and for resolving picks; the full name list shows it
    // unchanged.
    fullList = items;
    fullNameList->clear();
    fullNameList->addItems(items);
}

void ClipboardAssistant::setErrorCount(int count)
{
    // This reads valueProblems, so setValueProblems must come first. With nothing to tell, the
    // warning is hidden and its old text is left as it was.
    if (count == 0 && valueProblems.isEmpty()) {
        warningLabel->hide();
        return;
    }
    QStringList lines;
    if (count != 0)
        lines << ImportTexts::errorCount(count);
    if (!valueProblems.isEmpty()) {
        // The first few in the panel; every one of them in its tip.
        lines << ImportTexts::problemCount(int(valueProblems.size())) << valueProblems.mid(0, 3);
        if (valueProblems.size() > 3)
            lines << QStringLiteral("…");
    }
    showWarning(lines.join(QLatin1Char('\n')));
}

void ClipboardAssistant::setValueProblems(const QStringList& problems)
{
    valueProblems = problems;
    // The tip always holds every problem, even when the panel shows only three.
    warningLabel->setToolTip(problems.join(QLatin1Char('\n')));
}

bool ClipboardAssistant::firstRowHasTitles() const
{
    return titlesBox->isChecked();
}

const ImportGrid& ClipboardAssistant::importGrid() const
{
    return model->grid();
}

int ClipboardAssistant::currentGridRow() const
{
    const QModelIndex current = nameGrid->currentIndex();
    // The view row is turned into a grid row through gridRow. The result is -1 when there is no
    // current cell, which the callers' firstDataRow checks then turn away.
    return current.isValid() ? ImportGridModel::gridRow(current.row()) : -1;
}

int ClipboardAssistant::currentColumn() const
{
    const QModelIndex current = nameGrid->currentIndex();
    return current.isValid() ? current.column() : -1;
}

void ClipboardAssistant::applyColumnWidths()
{
    const ImportGrid& grid = model->grid();
    // Both views get the same widths, the hidden columns included, so the two stay in step if the
    // columns shown ever change.
    for (int c = 0; c < grid.columnCount(); ++c) {
        int width = grid.columnWidth(c);
        // The status column is made wide enough for its longest text in the font at hand.
        if (c == ImportGrid::StatusColumn)
            width = std::max(width, fixedGrid->fontMetrics().horizontalAdvance(QStringLiteral("ERROR(MULT.)")) + 12);
        fixedGrid->setColumnWidth(c, width);
        nameGrid->setColumnWidth(c, width);
    }
    updateFixedWidth();
}

void ClipboardAssistant::updateFixedWidth()
{
    // No vertical bar is ever shown in the fixed view, so its two columns and both frames make up
    // its whole width.
    const int width = fixedGrid->columnWidth(ImportGrid::StatusColumn)
        + fixedGrid->columnWidth(ImportGrid::FoundNameColumn) + 2 * fixedGrid->frameWidth();
    fixedGrid->setFixedWidth(width);
}

void ClipboardAssistant::showWarning(const QString& text)
{
    warningLabel->setText(text);
    warningLabel->show();
}

void ClipboardAssistant::hideLists()
{
    fullNameList->hide();
    matchingNameList->hide();
}

void ClipboardAssistant::onCellTextEdited(int gridRow, int column, const QString& text)
{
    // The typed text reaches the model at every keystroke, so the grid holds it while the editor
    // is still open, before any commit.
    model->setTypedText(gridRow, column, text);
    if (column == ImportGrid::NameColumn)
        typingTimer->start();
}

void ClipboardAssistant::onTypingPaused()
{
    // Stopping the timer again covers a call that does not come from its own timeout.
    typingTimer->stop();
    showNameList();
    countImportErrors();
}

void ClipboardAssistant::showNameList()
{
    const ImportGrid& grid = model->grid();
    const int row = currentGridRow();
    // Only the name column of data rows gets a list; title rows and other columns are left alone.
    if (currentColumn() != ImportGrid::NameColumn || row < grid.firstDataRow())
        return;

    const QString text = TrimCell(grid.cell(row, ImportGrid::NameColumn));
    // An empty cell shows every reference name, and any other text shows only the matches. The
    // list not used is hidden, so at most one list is open at a time.
    QListWidget* list = text.isEmpty() ? fullNameList : matchingNameList;
    (text.isEmpty() ? matchingNameList : fullNameList)->hide();
    nameGrid->horizontalScrollBar()->setValue(0); // the name column first after the fixed ones
    if (!text.isEmpty()) {
        list->clear();
        list->addItems(FilterNameList(text, fullList));
    }

    int height = ListHeight;
    // For example, rows of 18 px, four items and a 1 px frame give 72 + 2 = 74, which is under
    // 200, so the height becomes 79. Twelve items give 218, so the list stays at 200 px and
    // scrolls.
    if (list->count() > 0) {
        const int itemsHeight = list->sizeHintForRow(0) * list->count() + 2 * list->frameWidth();
        if (itemsHeight < ListHeight)
            height = itemsHeight + 5;
    }
    list->setFixedHeight(height);
    const QRect cell = nameGrid->visualRect(nameGrid->currentIndex());
    // The list opens just below the current cell, 5 px in from the name view's left edge.
    QPoint at = nameGrid->viewport()->mapTo(this, QPoint(0, cell.bottom() + 1));
    at.setX(nameGrid->mapTo(this, QPoint(0, 0)).x() + 5);
    // When the list would run past the dialog's bottom, it is moved up to end at the bottom, but
    // never above the top.
    if (at.y() + height > this->height())
        at.setY(std::max(0, this->height() - height));
    list->move(at);
    list->raise();
    // A list with no items stays hidden, although it was still sized and moved.
    list->setVisible(list->count() > 0);
}

void ClipboardAssistant::onGridDoubleClicked()
{
    showNameList();
}

void ClipboardAssistant::onGridClicked()
{
    hideLists();
}

void ClipboardAssistant::onNameListClicked(QListWidgetItem* item)
{
    if (!item)
        return;
    // A name still being typed is taken first, so that it cannot overwrite the pick.
    if (openEditor) {
        QAbstractItemDelegate* delegate = nameGrid->itemDelegate();
        emit delegate->commitData(openEditor);
        emit delegate->closeEditor(openEditor, QAbstractItemDelegate::NoHint);
    }
    const int row = currentGridRow();
    if (row < model->grid().firstDataRow())
        return;
    // The pick is written into the grid itself, so the model is told afterwards which row changed,
    // and the views repaint it.
    PickNameListEntry(model->grid(), row, item->text(), fullList);
    model->gridRowChanged(row);
    hideLists();
    countImportErrors();
}

// The warning is rebuilt with the error count alone, without the value problems that setErrorCount
// adds. The preview is then rebuilt, because a corrected name changes the plan.
void ClipboardAssistant::countImportErrors()
{
    warningLabel->hide();
    const int errors = ::CountImportErrors(model->grid());
    if (errors != 0)
        showWarning(ImportTexts::errorCount(errors));
    updatePreview();
}

void ClipboardAssistant::onWarningTick()
{
    // The countdown is told whether the warning is on screen; the label is hidden on the tick it
    // answers true.
    if (countdown.tick(!warningLabel->isHidden()))
        warningLabel->hide();
}

void ClipboardAssistant::onCheckClicked()
{
    hideLists();
    // Every button closes any open name list before ending the showing, so none is left open at
    // the next one.
    done(CheckAgain);
}

void ClipboardAssistant::onPasteClicked()
{
    hideLists();
    done(Paste);
}

void ClipboardAssistant::onCancelClicked()
{
    hideLists();
    done(Cancel);
}

void ClipboardAssistant::onTitlesClicked()
{
    // Changing the title setting ends the showing with CheckAgain; the caller reads the check box
    // through firstRowHasTitles and analyses the table again. Any open list is closed by the next
    // setImport.
    done(CheckAgain);
}
