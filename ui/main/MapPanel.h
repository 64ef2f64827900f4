#pragma once
#include <QFrame>

class PictureButton;
class QLabel;
class QVBoxLayout;

// PanelMap: the black panel that holds the map, with its bottom bar (scale bar and
// the cartography button).
class MapPanel : public QFrame {
    Q_OBJECT
public:
    explicit MapPanel(QWidget* parent = nullptr);
    QVBoxLayout* mapArea() const { return area; }
    QLabel* scaleCaption() const { return LabelScale; }
    QFrame* scaleBar() const { return PanelScale; }
    PictureButton* changeMapButton() const { return AdvSmoothButtonChangeMap; }

private:
    QVBoxLayout* area;
    QFrame* PanelScale;
    QLabel* LabelScale;
    PictureButton* AdvSmoothButtonChangeMap;
};
