/*
 * Shows stations in a five-column list, narrows them by the filter field and answers the id of the
 * row the user picks. Execute is the entry point: it sets the connection, may place the window
 * below an anchor widget, loads the stations through LoadFinderStations, runs modally and clears
 * everything before returning. The full list stays in the dialog's stations while the model holds
 * only the filtered copy, rebuilt on each edit of the filter. ScopedWindowOpacity sets a window's
 * opacity for its own lifetime and restores the earlier value when destroyed.
 */
#include "ui/finder/FormBusqEstaciones.h"

#include "store/Database.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <QVBoxLayout>

// Pixel widths in column order ID, CÓDIGO, NOMBRE, CUENCA, TIPO; they add up to 500, which the
// window's 540 leaves room beside.
const int FinderStationModel::ColumnWidths[ColumnCount] = {50, 100, 200, 100, 50};

void FinderStationModel::setStations(QVector<FinderStation> stations)
{
    // A full reset because the whole list is replaced; the view drops its rows and selection.
    beginResetModel();
    rows = std::move(stations);
    endResetModel();
}

int FinderStationModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has rows, no item has children.
    return parent.isValid() ? 0 : int(rows.size());
}

int FinderStationModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FinderStationModel::data(const QModelIndex& index, int role) const
{
    // Only display text is given; the row check also covers an index left over from before a
    // reset.
    if (!index.isValid() || index.row() >= rows.size() || role != Qt::DisplayRole)
        return {};
    const FinderStation& s = rows.at(index.row());
    switch (index.column()) {
    case ColumnId:
        return QString::number(s.id);
    case ColumnCodigo:
        return s.codigo;
    case ColumnNombre:
        return s.nombre;
    case ColumnCuenca:
        return s.cuenca;
    case ColumnTipo:
        return s.tipo;
    default:
        return {};
    }
}

QVariant FinderStationModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* const titles[ColumnCount] = {"ID", "CÓDIGO", "NOMBRE", "CUENCA", "TIPO"};
    // A section outside 0..4 gets no title.
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

TForm1::TForm1(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Buscador de estaciones"));

    model = new FinderStationModel(this);
    ListView1 = new QTreeView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setModel(model);
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setAlternatingRowColors(true);
    // The last column keeps its 50 pixels instead of stretching to the view's width.
    ListView1->header()->setStretchLastSection(false);
    ListView1->header()->setSectionsMovable(false);
    for (int c = 0; c < FinderStationModel::ColumnCount; ++c)
        ListView1->setColumnWidth(c, FinderStationModel::ColumnWidths[c]);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel1"));
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(6, 4, 6, 4);
    Label1 = new QLabel(QStringLiteral("Filtro:"), bottom);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(bottom);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setClearButtonEnabled(true);
    Label1->setBuddy(Edit1);
    bottomLayout->addWidget(Label1);
    bottomLayout->addWidget(Edit1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    layout->addWidget(ListView1, 1);
    layout->addWidget(bottom);

    // The five columns, a vertical scroll bar and the frame.
    resize(540, 360);

    connect(Edit1, &QLineEdit::textChanged, this, &TForm1::Edit1Change);
    connect(ListView1, &QAbstractItemView::clicked, this, &TForm1::ListView1SelectItem);
    connect(ListView1, &QAbstractItemView::activated, this, &TForm1::ListView1SelectItem);
}

int TForm1::Execute(const Database& db, const QWidget* anchor)
{
    // The connection must be set before RefreshStationList, which loads nothing without one.
    setConnection(&db);
    if (anchor)
        placeBelow(anchor);
    RefreshStationList();
    exec();
    // Cleared after exec so the dialog keeps no database between uses.
    setConnection(nullptr);
    // Nothing of the station table is kept between two uses.
    stations.clear();
    model->setStations({});
    return chosen;
}

void TForm1::RefreshStationList()
{
    stations.clear();
    model->setStations({});
    // With no connection the list stays empty and the filter runs on nothing.
    if (connection)
        stations = LoadFinderStations(*connection);
    ApplyFilter();
}

void TForm1::ApplyFilter()
{
    // Filters the full list each time, so narrowing and widening the text both work; the filter
    // text survives a refresh.
    model->setStations(FilterStations(stations, Edit1->text()));
}

QPoint TForm1::positionBelow(const QWidget* anchor)
{
    // In global coordinates, GapBelowAnchor pixels under the anchor's bottom-left corner: an
    // anchor at (100, 200) that is 24 high gives (100, 224 + GapBelowAnchor).
    return anchor->mapToGlobal(QPoint(0, anchor->height() + GapBelowAnchor));
}

void TForm1::placeBelow(const QWidget* anchor)
{
    move(positionBelow(anchor));
}

void TForm1::ListView1SelectItem(const QModelIndex& index)
{
    // clicked and activated are both connected and can fire for the same click; once accept() has
    // set a nonzero result the second call is ignored, so stationChosen is emitted once.
    if (!index.isValid() || index.row() >= model->rowCount() || result() != 0)
        return;
    chosen = model->station(index.row()).id;
    emit stationChosen(chosen);
    accept();
}

void TForm1::showEvent(QShowEvent* event)
{
    // Every showing starts without a choice: closing without a click answers NoStation.
    chosen = NoStation;
    // Resetting the result lets the guard in ListView1SelectItem pass the first choice of each
    // showing.
    setResult(0);
    QDialog::showEvent(event);
}

void TForm1::Edit1Change()
{
    ApplyFilter();
}

ScopedWindowOpacity::ScopedWindowOpacity(QWidget* w, double opacity) : window(w)
{
    // With a null window nothing is changed and the destructor restores nothing.
    if (window) {
        previous = window->windowOpacity();
        window->setWindowOpacity(opacity);
    }
}

ScopedWindowOpacity::~ScopedWindowOpacity()
{
    if (window)
        window->setWindowOpacity(previous);
}
