#pragma once
#include <QFrame>

class PictureButton;
class QCheckBox;
class QLabel;
class QVBoxLayout;

// The black panel that holds the map, with its bottom bar (scale bar, the quality
// map switch and the cartography button).
class MapPanel : public QFrame {
    Q_OBJECT
public:
    explicit MapPanel(QWidget* parent = nullptr);
    QVBoxLayout* mapArea() const { return area; }
    QLabel* scaleCaption() const { return scaleText; }
    QFrame* scaleBar() const { return scaleLine; }
    PictureButton* changeMapButton() const { return buttonChangeMap; }
    // Switches the map between the stations' icons and their quality colours.
    QCheckBox* qualityToggle() const { return quality; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QVBoxLayout* area;
    QFrame* scaleLine;
    QLabel* scaleText;
    PictureButton* buttonChangeMap;
    QCheckBox* quality;
};
