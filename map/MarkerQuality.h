#pragma once
#include "map/MapMarkers.h"
#include "metrics/SampleMetrics.h"

#include <QColor>
#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>

// The index a sample holds, as its stored results give it: the variant whose field
// holds the value, the value, and the sample it belongs to.
struct StoredIndex {
    int sampleId = 0;
    QString sampleCode;
    QDate date;
    VegetationType variant = VegetationType::Forest;
    double value = 0;

    bool operator==(const StoredIndex&) const = default;
};

// A marker's quality class when it has no index.
inline constexpr int NoQualityClass = -1;

// The class (0 "Muy bueno" to 4 "Pésimo") of a stored index, by the limits of its variant.
int QualityClassOf(const StoredIndex& index);

// The colour a marker or cluster of that class is drawn in on the quality map: the
// colour of the index class panel, grey without an index.
QColor QualityColour(int qualityClass);
inline const QColor NoQualityColour{150, 150, 150};
// The caption of a class in the legend, "Sin índice" without an index.
QString QualityCaption(int qualityClass);

// The worse of two classes; a marker without an index gives way to any class, so a
// cluster is grey only when none of its markers has an index.
constexpr int WorseQualityClass(int a, int b)
{
    return a > b ? a : b;
}

// What the quality map adds to a marker's hint: "IMEERA B: 63 · Bueno · 15/05/2019
// (M-01)", or "Sin índice". The sample's code is left out for a marker that is the
// sample itself.
QString QualityHintText(const StoredIndex* index, bool namingSample = true);

// An index with the class and hint line it gives a marker, worked out once so that
// colouring a whole layer again only copies them.
struct MarkerQuality {
    StoredIndex index;
    int qualityClass = NoQualityClass;
    QString hint;

    bool operator==(const MarkerQuality&) const = default;
};
MarkerQuality QualityOf(const StoredIndex& index, bool namingSample = true);

// Gives every marker the quality its Tag finds in the table (station or sample
// identifiers, as the layer's Tag is), no index when it finds none.
void ApplyQuality(QVector<MapMarker>& markers, const QHash<int, MarkerQuality>& qualities);
void ApplyQuality(MapMarker& marker, const MarkerQuality* quality);

// The hint the map shows for a marker: its own, followed on the quality map by the
// quality line.
QString MarkerHintText(const MapMarker& marker, bool qualityMode);
