#pragma once
#include "metrics/StationHistory.h"

#include <QString>

#include <vector>

class QChart;
class QScatterSeries;

// The points of one scatter series of the chart and the history point each stands for.
struct HistoryPointSeries {
    QScatterSeries* series = nullptr;
    std::vector<int> pointOfHistory; // by the series' point index: index into history.points
};

// A chart of a station's history: the class bands of its variant as a background in
// their colours, the index as a line with a point per sample in its class colour (the
// points of the other variant drawn as squares), and, when `withRichness`, S and ABI on
// a second axis at the right.
struct HistoryChart {
    QChart* chart = nullptr; // the caller takes it
    std::vector<HistoryPointSeries> indexSeries;
};
HistoryChart BuildHistoryChart(const StationHistory& history, bool withRichness);

// The legend entry of the points stored under the other variant than the bands':
// "IMEERA P (otra variante)" on forest bands.
QString OtherVariantLegend(VegetationType bands);

// The hint of a point: sample code, date, index with its class, S and ABI.
QString HistoryPointHint(const HistoryPoint& point);
