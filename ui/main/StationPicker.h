#pragma once
#include "rules/LookupLists.h"

#include <QComboBox>

class StationListModel;

// The sample's station, chosen from a list of the stations with
// their ID, code and name (500 pixels wide when open); shows the station's name when
// closed and stores its ID. The whole list is read when it is opened (or browsed with
// the keys or the wheel); closed, only the stations shown are read.
class StationPicker : public QComboBox {
    Q_OBJECT
public:
    explicit StationPicker(QWidget* parent = nullptr);
    // Lists the stations of this database, keeping the chosen one when it is still
    // among them; read again after stationsChanged().
    void readFrom(const Database& db);
    void stationsChanged();
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Runs a change of the list, then chooses again the station chosen before.
    template <typename Change>
    void keepingChoice(Change change);
    StationListModel* stations;
};
