#include "ui/history/StationHistoryChart.h"

#include "metrics/IndexClass.h"
#include "metrics/MetricFormat.h"
#include "store/DateText.h"

#include <QAreaSeries>
#include <QChart>
#include <QDateTime>
#include <QFontMetrics>
#include <QCategoryAxis>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

qreal TimeOf(const QDate& date)
{
    return qreal(QDateTime(date, QTime(12, 0)).toMSecsSinceEpoch());
}

// The time axis: the samples' dates with some room either side, from the first of a
// month to the first of a month, labelled on month (or year) starts: monthly up to a
// year, every two or three months up to three years, yearly beyond. The labels sit on
// the exact day: months differ in length, so evenly spaced ticks of a date axis would
// drift off the first of the month and name one month twice.
struct TimeRange {
    QDateTime from;
    QDateTime to;
    std::vector<QDate> ticks;
    QString format;
};

TimeRange TimeRangeOf(const StationHistory& h)
{
    const QDate first = h.points.empty() ? QDate::currentDate() : h.points.front().date;
    const QDate last = h.points.empty() ? first : h.points.back().date;
    const QDate start = first.addDays(-10);
    const QDate end = last.addDays(10);
    QDate from(start.year(), start.month(), 1);
    QDate to = QDate(end.year(), end.month(), 1).addMonths(1);
    const int months = (to.year() - from.year()) * 12 + to.month() - from.month();
    TimeRange r;
    int stepMonths = 0;
    if (months <= 36) {
        stepMonths = months <= 12 ? 1 : months <= 24 ? 2 : 3;
        while (((to.year() - from.year()) * 12 + to.month() - from.month()) % stepMonths != 0)
            to = to.addMonths(1);
        r.format = QStringLiteral("MM/yyyy");
    } else {
        from = QDate(from.year(), 1, 1);
        to = QDate(end.year() + 1, 1, 1);
        const int years = to.year() - from.year();
        const int stepYears = years <= 12 ? 1 : (years + 5) / 6;
        while ((to.year() - from.year()) % stepYears != 0)
            to = to.addYears(1);
        stepMonths = 12 * stepYears;
        r.format = QStringLiteral("yyyy");
    }
    for (QDate d = from; d <= to; d = d.addMonths(stepMonths))
        r.ticks.push_back(d);
    r.from = QDateTime(from, QTime(0, 0));
    r.to = QDateTime(to, QTime(0, 0));
    return r;
}

void HideFromLegend(QChart* chart, QAbstractSeries* series)
{
    for (QLegendMarker* m : chart->legend()->markers(series))
        m->setVisible(false);
}

QString Number(double v)
{
    return v == NoDataValue ? QStringLiteral("N/D") : FormatMetric(v, v == std::floor(v) ? 0 : 2);
}

} // namespace

QString OtherVariantLegend(VegetationType bands)
{
    return IndexVariantName(bands == VegetationType::Forest ? VegetationType::Paramo : VegetationType::Forest)
        + QStringLiteral(" (otra variante)");
}

QString HistoryPointHint(const HistoryPoint& p)
{
    return QStringLiteral("%1 (%2)\n%3: %4 — %5\nS: %6   ABI: %7")
        .arg(p.sampleCode.isEmpty() ? QStringLiteral("#%1").arg(p.sampleId) : p.sampleCode,
             DisplayDateText(p.date), IndexVariantName(p.variant),
             Number(RoundHalfAway(p.index, 2)), p.classWord, Number(p.richness), Number(p.abi));
}

HistoryChart BuildHistoryChart(const StationHistory& h, bool withRichness)
{
    HistoryChart out;
    auto* chart = new QChart;
    out.chart = chart;
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->setAlignment(Qt::AlignBottom);
    const QString code = h.stationCode.isEmpty() ? QStringLiteral("#%1").arg(h.stationId) : h.stationCode;
    chart->setTitle(h.points.empty() ? QStringLiteral("Estación %1: sin muestras con índice").arg(code)
                                     : QStringLiteral("Estación %1").arg(code));

    const VegetationType bands = h.bandVariant.value_or(VegetationType::Forest);
    const auto& limits = IndexClassLimits(bands);
    double low = 0, high = limits[0];
    for (const HistoryPoint& p : h.points) {
        low = std::min(low, p.index);
        high = std::max(high, p.index);
    }
    // Whole tens at both ends, with ticks every ten or twenty units from 0.
    low = std::floor(low / 10) * 10;
    high = std::ceil((high + 1) / 10) * 10;

    // Times are milliseconds since the epoch on a value axis whose labels are placed
    // on the chosen days.
    auto* timeAxis = new QCategoryAxis;
    const TimeRange range = TimeRangeOf(h);
    const QDateTime from = range.from, to = range.to;
    timeAxis->setRange(qreal(from.toMSecsSinceEpoch()), qreal(to.toMSecsSinceEpoch()));
    timeAxis->setStartValue(qreal(from.toMSecsSinceEpoch()));
    timeAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (const QDate& day : range.ticks)
        timeAxis->append(QLocale().toString(day, range.format),
                         qreal(QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch()));
    timeAxis->setTitleText(QStringLiteral("Fecha"));
    // The last label is centred on the axis end: leave room for its right half, which
    // the chart does not reserve for a category axis.
    const int halfLabel = QFontMetrics(timeAxis->labelsFont())
                              .horizontalAdvance(QLocale().toString(range.ticks.back(), range.format)) / 2;
    chart->setMargins(QMargins(4, 4, 4 + halfLabel, 4));
    auto* indexAxis = new QValueAxis;
    indexAxis->setRange(low, high);
    indexAxis->setLabelFormat(QStringLiteral("%.0f"));
    indexAxis->setTickType(QValueAxis::TicksDynamic);
    indexAxis->setTickAnchor(0);
    indexAxis->setTickInterval(high - low > 100 ? 20 : 10);
    const QString title = IndexVariantName(bands);
    indexAxis->setTitleText(title);
    chart->addAxis(timeAxis, Qt::AlignBottom);
    chart->addAxis(indexAxis, Qt::AlignLeft);

    auto attach = [&](QAbstractSeries* s, QAbstractAxis* y) {
        chart->addSeries(s);
        s->attachAxis(timeAxis);
        s->attachAxis(y);
    };

    // The class bands behind everything, the outer ones stretched to the axis ends.
    const qreal x0 = qreal(from.toMSecsSinceEpoch()), x1 = qreal(to.toMSecsSinceEpoch());
    for (const IndexClassBand& band : IndexClassBands(bands)) {
        const double bottom = band.classIndex == 4 ? low : band.from;
        const double top = band.classIndex == 0 ? high : band.to;
        auto* upper = new QLineSeries(chart);
        upper->append(x0, top);
        upper->append(x1, top);
        auto* lower = new QLineSeries(chart);
        lower->append(x0, bottom);
        lower->append(x1, bottom);
        auto* area = new QAreaSeries(upper, lower);
        area->setName(IndexClassWord(band.classIndex));
        QColor fill = band.colour;
        fill.setAlpha(120);
        area->setBrush(fill);
        area->setPen(Qt::NoPen);
        attach(area, indexAxis);
    }

    // S and ABI under the index, so that the index points stay on top.
    if (withRichness) {
        auto* richnessAxis = new QValueAxis;
        richnessAxis->setTitleText(QStringLiteral("S / ABI"));
        richnessAxis->setLabelFormat(QStringLiteral("%.0f"));
        richnessAxis->setGridLineVisible(false);
        chart->addAxis(richnessAxis, Qt::AlignRight);
        double top = 10;
        auto add = [&](const QString& name, double HistoryPoint::*field, const QColor& colour, Qt::PenStyle style) {
            auto* s = new QLineSeries;
            s->setName(name);
            s->setPen(QPen(colour, 2, style));
            s->setPointsVisible(true);
            for (const HistoryPoint& p : h.points) {
                if (p.*field == NoDataValue)
                    continue;
                s->append(TimeOf(p.date), p.*field);
                top = std::max(top, p.*field);
            }
            attach(s, richnessAxis);
        };
        add(QStringLiteral("Riqueza S"), &HistoryPoint::richness, QColor(30, 90, 180), Qt::DashLine);
        add(QStringLiteral("ABI"), &HistoryPoint::abi, QColor(120, 40, 140), Qt::DotLine);
        richnessAxis->setRange(0, top * 1.1);
        richnessAxis->applyNiceNumbers();
    }

    // The index: a line through the samples in date order, a point for each.
    auto* line = new QLineSeries;
    line->setName(title);
    line->setPen(QPen(QColor(40, 40, 40), 1.5));
    for (const HistoryPoint& p : h.points)
        line->append(TimeOf(p.date), p.index);
    attach(line, indexAxis);
    HideFromLegend(chart, line);

    for (bool ownVariant : {true, false}) {
        HistoryPointSeries s;
        s.series = new QScatterSeries;
        s.series->setMarkerShape(ownVariant ? QScatterSeries::MarkerShapeCircle : QScatterSeries::MarkerShapeRectangle);
        s.series->setMarkerSize(11);
        s.series->setPen(QPen(Qt::black, 1));
        s.series->setBrush(Qt::white);
        for (int i = 0; i < int(h.points.size()); ++i) {
            const HistoryPoint& p = h.points[size_t(i)];
            if ((p.variant == bands) != ownVariant)
                continue;
            s.series->append(TimeOf(p.date), p.index);
            s.pointOfHistory.push_back(i);
        }
        if (s.pointOfHistory.empty()) {
            delete s.series;
            continue;
        }
        attach(s.series, indexAxis);
        // Each point in the colour of its own class.
        for (int k = 0; k < int(s.pointOfHistory.size()); ++k)
            s.series->setPointConfiguration(
                k, {{QXYSeries::PointConfiguration::Color, IndexClassColour(h.points[size_t(s.pointOfHistory[size_t(k)])].classIndex)}});
        // The other variant's points are named in the legend; the axis title is the
        // variant of the bands.
        if (ownVariant)
            HideFromLegend(chart, s.series);
        else
            s.series->setName(OtherVariantLegend(bands));
        out.indexSeries.push_back(s);
    }

    return out;
}
