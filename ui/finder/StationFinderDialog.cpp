/*
 * Implements the station finder: a table model that shows a chosen subset of rows of a shared
 * station list, and a modal dialog that fills that model and returns the clicked station's ID.
 * chooseStation sets the connection, positions the dialog, refreshes the list from the cache and
 * runs exec; afterwards it drops the connection and empties the model. Each change of the filter
 * text calls applyFilter, which narrows the stations already read without reading them again. A
 * click or activation records the ID, emits stationChosen and accepts, and showEvent clears the
 * choice before each showing. ScopedWindowOpacity sets a window's opacity and restores the earlier
 * value when destroyed, unless that window is already gone.
 */
#include "ui/finder/StationFinderDialog.h"

#include "store/Database.h"
#include "ui/common/ScreenFit.h"
#include "ui/help/HelpContext.h"
#include "ui/help/HelpWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>

// Pixel widths indexed by Column and applied in the constructor; they add up to 500, which the
// 540-wide dialog has to hold.
const int FinderStationModel::ColumnWidths[ColumnCount] = {50, 100, 200, 100, 50};

// listed holds row indices into all, not station IDs. A null list forces listed to be empty, so
// rowCount is 0 and data never dereferences a null all. The reset calls make attached views drop
// their old rows and indexes.
void FinderStationModel::setStations(std::shared_ptr<const FinderStationList> stations, QList<int> listedRows)
{
    beginResetModel();
    all = std::move(stations);
    listed = all ? std::move(listedRows) : QList<int>();
    endResetModel();
}

int FinderStationModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has children.
    return parent.isValid() ? 0 : int(listed.size());
}

int FinderStationModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FinderStationModel::data(const QModelIndex& index, int role) const
{
    // The bound check keeps listed.at in range; every role except display gets an empty QVariant.
    if (!index.isValid() || index.row() >= listed.size() || role != Qt::DisplayRole)
        return {};
    // Maps a view row to a station row: with listed = {3, 7}, view row 1 shows station row 7.
    const int row = listed.at(index.row());
    switch (index.column()) {
    case ColumnId:
        return QString::number(all->id(row));
    case ColumnCodigo:
        return all->shown(row, FinderStationList::Codigo).toString();
    case ColumnNombre:
        return all->shown(row, FinderStationList::Nombre).toString();
    case ColumnCuenca:
        return all->shown(row, FinderStationList::Cuenca).toString();
    case ColumnTipo:
        return all->shown(row, FinderStationList::Tipo).toString();
    default:
        return {};
    }
}

QVariant FinderStationModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Indexed by Column and kept as UTF-8 because of the accented letter.
    static const char* const titles[ColumnCount] = {"ID", "CÓDIGO", "NOMBRE", "CUENCA", "TIPO"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

StationFinderDialog::StationFinderDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Buscador de estaciones"));
    // Modal, it keeps the main window's F1 from the user: it has a key of its own.
    InstallHelpKey(this);

    model = new FinderStationModel(this);
    stationView = new QTreeView(this);
    stationView->setObjectName(QStringLiteral("ListView1"));
    stationView->setModel(model);
    // A flat, read-only list where a click selects the whole row and only one row at a time.
    stationView->setRootIsDecorated(false);
    stationView->setItemsExpandable(false);
    stationView->setUniformRowHeights(true);
    stationView->setAllColumnsShowFocus(true);
    stationView->setSelectionBehavior(QAbstractItemView::SelectRows);
    stationView->setSelectionMode(QAbstractItemView::SingleSelection);
    stationView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stationView->setAlternatingRowColors(true);
    // Columns keep their ColumnWidths instead of the last one stretching over the spare width.
    stationView->header()->setStretchLastSection(false);
    stationView->header()->setSectionsMovable(false);
    for (int c = 0; c < FinderStationModel::ColumnCount; ++c)
        stationView->setColumnWidth(c, FinderStationModel::ColumnWidths[c]);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel1"));
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(6, 4, 6, 4);
    filterLabel = new QLabel(QStringLiteral("Filtro:"), bottom);
    filterLabel->setObjectName(QStringLiteral("Label1"));
    filterBox = new QLineEdit(bottom);
    filterBox->setObjectName(QStringLiteral("Edit1"));
    filterBox->setClearButtonEnabled(true);
    filterLabel->setBuddy(filterBox);
    bottomLayout->addWidget(filterLabel);
    bottomLayout->addWidget(filterBox, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    layout->addWidget(stationView, 1);
    layout->addWidget(bottom);

    // The five columns, a vertical scroll bar and the frame.
    resize(540, 360);
    KeepWindowOnScreen(this);

    // Both clicked and activated choose a row, so a single click picks a station, and so does the
    // platform's activation gesture (double-click or Enter).
    connect(filterBox, &QLineEdit::textChanged, this, &StationFinderDialog::onFilterChanged);
    connect(stationView, &QAbstractItemView::clicked, this, &StationFinderDialog::onStationClicked);
    connect(stationView, &QAbstractItemView::activated, this, &StationFinderDialog::onStationClicked);
}

// The connection is set only for the duration of exec() and cleared afterwards, so a
// refreshStationList called outside this method reads nothing and shows an empty list. exec()
// blocks until onStationClicked accepts or the user closes the dialog.
int StationFinderDialog::chooseStation(const Database& db, const QWidget* anchor)
{
    setConnection(&db);
    if (anchor)
        placeBelow(anchor);
    refreshStationList();
    exec();
    setConnection(nullptr);
    // The list is emptied; the stations read stay in the cache for the next use, which
    // reads them again only if the table changed meanwhile.
    stations.reset();
    model->clear();
    return chosen;
}

void StationFinderDialog::refreshStationList()
{
    // Clearing happens first, so if the read throws, the old rows are not left on display.
    stations.reset();
    model->clear();
    if (connection)
        stations = stationCache->stations(*connection);
    applyFilter();
}

void StationFinderDialog::applyFilter()
{
    if (!stations) {
        model->clear();
        return;
    }
    // The matching rows become the model's listed rows; the model and the dialog share the same
    // station list through the pointer.
    model->setStations(stations, stations->matching(FinderFilterKey(filterBox->text())));
}

QPoint StationFinderDialog::positionBelow(const QWidget* anchor)
{
    // mapToGlobal gives screen coordinates: for an anchor 20 px tall whose top is at global y 300,
    // the result's y is 325.
    return anchor->mapToGlobal(QPoint(0, anchor->height() + GapBelowAnchor));
}

void StationFinderDialog::placeBelow(const QWidget* anchor)
{
    QPoint at = positionBelow(anchor);
    // Near the bottom of a small screen the list opens above the anchor instead.
    const int frameHeight = size().grownBy(WindowFrameMargins(this)).height();
    const QRect area = anchor->screen()->availableGeometry();
    if (at.y() + frameHeight > area.bottom() + 1) {
        const int above = anchor->mapToGlobal(QPoint(0, 0)).y() - GapBelowAnchor - frameHeight;
        if (above >= area.top())
            at.setY(above);
    }
    move(at);
}

void StationFinderDialog::onStationClicked(const QModelIndex& index)
{
    // After accept() the result is no longer 0, so a second signal for the same gesture (clicked,
    // then activated) is ignored, and stationChosen is emitted only once.
    if (!index.isValid() || index.row() >= model->rowCount() || result() != 0)
        return;
    chosen = model->stationId(index.row());
    emit stationChosen(chosen);
    accept();
}

void StationFinderDialog::showEvent(QShowEvent* event)
{
    // Every showing starts without a choice: closing without a click answers NoStation.
    chosen = NoStation;
    // Resets the result left at Accepted by the previous use, so that the guard in
    // onStationClicked accepts the first click of this showing.
    setResult(0);
    QDialog::showEvent(event);
}

void StationFinderDialog::onFilterChanged()
{
    applyFilter();
}

ScopedWindowOpacity::ScopedWindowOpacity(QWidget* w, double opacity) : window(w)
{
    if (window) {
        previous = window->windowOpacity();
        window->setWindowOpacity(opacity);
    }
}

ScopedWindowOpacity::~ScopedWindowOpacity()
{
    // QPointer becomes null if the window was destroyed in the meantime, and then nothing is
    // restored.
    if (window)
        window->setWindowOpacity(previous);
}
