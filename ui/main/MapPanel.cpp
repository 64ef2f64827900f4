#include "ui/main/MapPanel.h"

#include "ui/common/PictureButton.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

MapPanel::MapPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("PanelMap"));
    setStyleSheet(QStringLiteral("#PanelMap { background: black; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The map's place keeps the panel's height even while the map itself is hidden
    // (before start-up), so the bar stays at the bottom.
    auto* place = new QWidget(this);
    place->setObjectName(QStringLiteral("MapArea"));
    place->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    area = new QVBoxLayout(place);
    area->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(place, 1);
    // Holds the space until the map is placed here.
    auto* placeholder = new QWidget(place);
    placeholder->setObjectName(QStringLiteral("MapPlaceholder"));
    area->addWidget(placeholder, 1);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("PanelMapBar"));
    bar->setFixedHeight(34);
    bar->setStyleSheet(QStringLiteral(
        "#PanelMapBar { background: #202020; } QLabel { color: #e0e0e0; }"
        " QCheckBox { color: #e0e0e0; font-weight: bold; }"));
    auto* bl = new QHBoxLayout(bar);
    bl->setContentsMargins(8, 4, 8, 4);
    // The scale may be cut when the window is narrowed and the map with it: the data
    // panel keeps its width, and the window still fits a 1024-pixel screen.
    auto* scaleArea = new QWidget(bar);
    scaleArea->setMinimumWidth(1);
    auto* scaleBox = new QVBoxLayout(scaleArea);
    scaleBox->setContentsMargins(0, 0, 0, 0);
    scaleBox->setSpacing(1);
    scaleText = new QLabel(bar);
    scaleText->setObjectName(QStringLiteral("LabelScale"));
    scaleBox->addWidget(scaleText);
    scaleLine = new QFrame(bar);
    scaleLine->setObjectName(QStringLiteral("PanelScale"));
    scaleLine->setFixedHeight(5);
    scaleLine->setFixedWidth(100);
    scaleLine->setStyleSheet(QStringLiteral("#PanelScale { background: white; border: 1px solid #808080; }"));
    scaleBox->addWidget(scaleLine);
    bl->addWidget(scaleArea, 0);
    bl->addStretch(1);
    quality = new QCheckBox(QStringLiteral("Calidad"), bar);
    quality->setObjectName(QStringLiteral("CheckBoxQualityMap"));
    quality->setToolTip(QStringLiteral("Colorear cada estación según la clase de su último índice"));
    quality->setCursor(Qt::PointingHandCursor);
    bl->addWidget(quality);
    buttonChangeMap = new PictureButton(QStringLiteral("AdvSmoothButtonChangeMap"), QStringLiteral("Cambiar cartografía"), bar);
    buttonChangeMap->setIcon(style()->standardIcon(QStyle::SP_DesktopIcon));
    buttonChangeMap->setText(QStringLiteral("Ortoimagen"));
    // On a narrow map only its picture shows; the hint names it.
    buttonChangeMap->setMinimumWidth(34);
    bl->addWidget(buttonChangeMap);
    layout->addWidget(bar);
}

void MapPanel::resizeEvent(QResizeEvent* event)
{
    // A map narrowed with the window keeps the cartography button whole, as a picture.
    buttonChangeMap->setToolButtonStyle(width() < 260 ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    QFrame::resizeEvent(event);
}
