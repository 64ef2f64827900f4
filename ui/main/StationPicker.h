#pragma once
#include <QComboBox>

class Database;

// DBLookupComboBox2: the sample's station, chosen from a list of the stations with
// their ID, code and name (500 pixels wide when open); shows the station's name when
// closed and stores its ID.
class StationPicker : public QComboBox {
    Q_OBJECT
public:
    explicit StationPicker(QWidget* parent = nullptr);
    void reload(const Database& db);
    void showPopup() override;
};
