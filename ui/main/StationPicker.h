#pragma once
#include "rules/LookupLists.h"

#include <QComboBox>

// The sample's station, chosen from a list of the stations with
// their ID, code and name (500 pixels wide when open); shows the station's name when
// closed and stores its ID.
class StationPicker : public QComboBox {
    Q_OBJECT
public:
    explicit StationPicker(QWidget* parent = nullptr);
    // Lists these stations, keeping the chosen one when it is still among them.
    void setStations(const QList<StationChoice>& stations);
    void showPopup() override;
};
