/*
 * Builds the legend as a frame laid over the map widget: a bold title across both columns, then
 * one row for each class, each row a round swatch filled with QualityColour and the class's
 * QualityCaption. The frame sizes itself to its contents and sits 8 pixels in from the map's top
 * left corner.
 */
#include "ui/map/QualityLegend.h"

#include "map/MarkerQuality.h"

#include <QGridLayout>
#include <QLabel>

QualityLegend::QualityLegend(QWidget* map) : QFrame(map)
{
    setObjectName(QStringLiteral("QualityLegend"));
    // The map under it still pans and zooms.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setStyleSheet(QStringLiteral("#QualityLegend { background: rgba(255, 255, 255, 215); border: 1px solid #808080;"
                                 " border-radius: 4px; } QLabel { color: #202020; background: transparent; }"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    auto* title = new QLabel(QStringLiteral("<b>IMEERA</b>"), this);
    grid->addWidget(title, 0, 0, 1, 2);
    // Classes 0 to 4 come first, then NoQualityClass, which makes rows 1 to 6 below the title.
    const int classes[] = {0, 1, 2, 3, 4, NoQualityClass};
    int row = 1;
    for (const int qualityClass : classes) {
        auto* swatch = new QLabel(this);
        // Named by row, QualitySwatch1 to QualitySwatch6, so each swatch can be found by its name.
        swatch->setObjectName(QStringLiteral("QualitySwatch%1").arg(row));
        swatch->setFixedSize(14, 14);
        // A 14-pixel square with a 7-pixel corner radius draws as a circle.
        swatch->setStyleSheet(QStringLiteral("background: %1; border: 1px solid #303030; border-radius: 7px;")
                                  .arg(QualityColour(qualityClass).name()));
        auto* caption = new QLabel(QualityCaption(qualityClass), this);
        grid->addWidget(swatch, row, 0);
        grid->addWidget(caption, row, 1);
        ++row;
    }
    adjustSize();
    move(8, 8);
}
