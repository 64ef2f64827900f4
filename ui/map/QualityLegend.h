#pragma once
#include <QFrame>

// The key of the quality map: a swatch and the word of each of the five classes, best
// first, and the grey of the markers without an index. It stands in the top left
// corner of the map it is given as parent.
class QualityLegend : public QFrame {
    Q_OBJECT
public:
    explicit QualityLegend(QWidget* map);
};
