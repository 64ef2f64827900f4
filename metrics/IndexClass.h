#pragma once
#include "metrics/SampleMetrics.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

class QPainter;
class QRect;

// How the index class panel shows an index value: the value in large type, the class
// word, the panel colour and the marker on the five-band scale.
struct IndexClass {
    bool hasIndex = false;  // false: "N/D" on pale red, no word, no marker
    QString valueText;      // "N/D", or the value rounded to a whole number (50, 130, -3)
    int classIndex = -1;    // 0 "Muy bueno" (top band) to 4 "Pésimo" (bottom band)
    QString classWord;      // empty without an index
    QColor colour;          // the class colour, pale red without an index
    // Tops of the marker line and of the marker head, in pixels from the top of the
    // scale (the scale is the panel's height, five equal bands).
    int markerTop = 0;
    int headTop = 0;

    bool operator==(const IndexClass&) const = default;
};

// Class limits L0 (top) to L5 (bottom) of a variant.
const std::array<double, 6>& IndexClassLimits(VegetationType variant);
// The word and colour of classes 0 to 4.
QString IndexClassWord(int classIndex);
QColor IndexClassColour(int classIndex);
inline const QColor NoIndexColour{255, 220, 220};

// The class of an index value for a scale `scaleHeight` pixels high (60 in the
// designed panel: bands of 12). The value is rounded to a whole number first; above
// the top limit or below the bottom one it is held at the limit for the class and
// the marker, while the text keeps the rounded value.
IndexClass ClassifyIndex(VegetationType variant, double value, double scaleHeight = 60);

// The variant of the index a sample holds, from whether its R_IMEERA_B and R_IMEERA_P
// hold a value. A computation stores its station's variant and clears the other, so a
// computed sample holds exactly one. Neither is a sample never computed; both is one
// never computed in a database whose new samples started with zeros in every number,
// and has no index either.
std::optional<VegetationType> StoredIndexVariant(bool forestStored, bool paramoStored);

// The designed size of the index class panel, also the size of its stored picture.
inline constexpr QSize IndexClassPanelSize{294, 60};

// Draws the index class panel into `rect`: the panel in the class colour, the black
// bar at its left edge, the five bands, the marker line and head, the value in large
// type and the class word. `c` should come from ClassifyIndex with rect's height.
// The parent's grey shows in the rounded corners.
void PaintIndexClassPanel(QPainter& painter, const QRect& rect, const IndexClass& c);

// The panel drawn off screen, and as the PNG picture stored in R_GraphResult.
// The picture of a given class is drawn once and then reused.
QImage RenderIndexClassPanel(const IndexClass& c, QSize size = IndexClassPanelSize);
QByteArray IndexClassPicture(VegetationType variant, double value, QSize size = IndexClassPanelSize);
QByteArray IndexClassPicture(const IndexClass& c, QSize size = IndexClassPanelSize);
