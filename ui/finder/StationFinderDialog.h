#pragma once
#include "finder/FinderStationsCache.h"
#include "finder/StationFilter.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QPointer>

#include <memory>

class Database;
class QLabel;
class QLineEdit;
class QTreeView;

// The five columns of the finder's list over the stations that passed the filter:
// the rows of the stations read that are listed, each shown from the packed list.
class FinderStationModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColumnId, ColumnCodigo, ColumnNombre, ColumnCuenca, ColumnTipo, ColumnCount };
    static const int ColumnWidths[ColumnCount];

    using QAbstractTableModel::QAbstractTableModel;
    void setStations(std::shared_ptr<const FinderStationList> stations, QList<int> listedRows);
    void clear() { setStations(nullptr, {}); }
    int stationId(int row) const { return all->id(listed.at(row)); }
    FinderStation station(int row) const { return all->station(listed.at(row)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const FinderStationList> all;
    QList<int> listed;
};

// "Buscador de estaciones" (TForm1 in the design): lists every station, narrows the list
// as the filter is typed and ends with the station the user clicks. Created once and reused: the filter text
// of the last use is still there the next time.
//
// The caller (the "Buscar estación" button of the samples tab):
//     ScopedWindowOpacity dim(mainWindow, StationFinderDialog::MainWindowOpacity);
//     const int id = finder->chooseStation(db, stationDropDown);
//     if (id != StationFinderDialog::NoStation) ... write id into the sample's IDEstacion
class StationFinderDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int NoStation = -1;
    // The main window's opacity while the finder is open (240 of 255).
    static constexpr double MainWindowOpacity = 240.0 / 255.0;
    // Gap between the station drop-down's bottom edge and the finder's top.
    static constexpr int GapBelowAnchor = 5;

    explicit StationFinderDialog(QWidget* parent = nullptr);

    // Hands over the connection, places the finder under the anchor (may be null),
    // refreshes the list and shows the finder modally. Returns the chosen station's ID,
    // or NoStation when it was closed without a choice.
    int chooseStation(const Database& db, const QWidget* anchor);

    // The connection the list is read from; handed over before each use.
    void setConnection(const Database* db) { connection = db; }
    // Rebuilds the list from the database and the current filter; the stations of the
    // last use are kept and read again only when the table changed since. Database
    // errors propagate (DatabaseError).
    void refreshStationList();
    const FinderStationsCache& cache() const { return *stationCache; }
    // Keeps the stations in `shared` (owned by the caller, who may read them ahead)
    // instead of a cache of the finder's own.
    void shareCache(FinderStationsCache* shared) { stationCache = shared ? shared : &ownCache; }
    // Narrows the stations read by the last refreshStationList to the current filter: what
    // a change of the filter text does. The finder is modal, so the table cannot change
    // while it is open and reading it again on every keystroke would only cost time.
    void applyFilter();
    // Top-left corner GapBelowAnchor pixels below the anchor's bottom-left corner, on screen.
    void placeBelow(const QWidget* anchor);
    static QPoint positionBelow(const QWidget* anchor);

    // The result of the last showing: the chosen ID or NoStation.
    int stationId() const { return chosen; }
    // What a click on a row does: that row's ID becomes the result and the finder closes.
    void onStationClicked(const QModelIndex& index);

    QLineEdit* filterEdit() const { return filterBox; }
    QTreeView* stationList() const { return stationView; }
    FinderStationModel* stationModel() const { return model; }

signals:
    void stationChosen(int id);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onFilterChanged();

    const Database* connection = nullptr;
    FinderStationsCache ownCache;
    FinderStationsCache* stationCache = &ownCache;
    std::shared_ptr<const FinderStationList> stations; // as read by the last refreshStationList
    FinderStationModel* model;
    QTreeView* stationView;
    QLabel* filterLabel;
    QLineEdit* filterBox;
    int chosen = NoStation;
};

// Sets a window's opacity for as long as it lives and puts the previous one back
// (the main window is slightly translucent while the finder is open).
class ScopedWindowOpacity {
public:
    ScopedWindowOpacity(QWidget* window, double opacity);
    ~ScopedWindowOpacity();
    ScopedWindowOpacity(const ScopedWindowOpacity&) = delete;
    ScopedWindowOpacity& operator=(const ScopedWindowOpacity&) = delete;

private:
    QPointer<QWidget> window;
    double previous = 1.0;
};
