/*
 * Turns the store's map rows into GisFeature points for the GIS layers. Both readers convert the
 * export filter into a map-row filter, skip and count the rows IsLocated rejects, fill one reused
 * feature with values in the order of the layer's fields, append the three index fields, and pass
 * it to the sink, ending the read as soon as the sink refuses. Values are normalised on the way:
 * empty text and unparsable dates become null QVariants, which the writer stores as empty fields.
 */
#include "export/GisFeatures.h"

#include "metrics/IndexClass.h"
#include "metrics/SampleMetrics.h"
#include "store/Database.h"
#include "store/MapFeatureRows.h"

#include <cmath>

namespace {

QVariant TextValue(const QVariant& v)
{
    // A null or empty text becomes a null value, so a blank is written as an empty field and not
    // as "".
    if (v.isNull())
        return {};
    const QString text = v.toString();
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant DateValue(const QVariant& v)
{
    // Only the first 10 characters are parsed: "2019-05-15 10:30" gives 15 May 2019, while a null
    // or malformed value gives a null value.
    const QDate date = QDate::fromString(v.toString().left(10), Qt::ISODate);
    return date.isValid() ? QVariant(date) : QVariant();
}

QVariant NumberValue(const std::optional<double>& v)
{
    return v ? QVariant(*v) : QVariant();
}

// The three index fields (variant, value, class) of stored forest and paramo values.
void AppendIndex(QVariantList& values, const std::optional<double>& forest, const std::optional<double>& paramo)
{
    // The variant follows from which of the two stored values is present; with neither, three
    // nulls keep the field count equal to the layer's.
    const std::optional<VegetationType> variant = StoredIndexVariant(forest.has_value(), paramo.has_value());
    if (!variant) {
        values << QVariant() << QVariant() << QVariant();
        return;
    }
    const double value = (*variant == VegetationType::Forest ? forest : paramo).value_or(0.0);
    // The value appears both as the value field and through ClassifyIndex as the class word for
    // that variant.
    values << QStringLiteral("IMEERA-") + VegetationLetter(*variant) << value
           << ClassifyIndex(*variant, value).classWord;
}

MapRowFilter MapFilterOf(const ExportFilter& filter)
{
    // Passed by position: the station codes, then the from and to dates.
    return {filter.stationCodes, filter.from, filter.to};
}

} // namespace

bool IsLocated(const QVariant& coordX, const QVariant& coordY)
{
    // NULL in either coordinate means never located; text that does not convert is rejected by the
    // ok flags.
    if (coordX.isNull() || coordY.isNull())
        return false;
    bool okX = false, okY = false;
    const double x = coordX.toDouble(&okX), y = coordY.toDouble(&okY);
    // For example, (0, -1.5) is rejected because x is 0, (-78.5, 91) because latitude is beyond
    // 90, and a NaN by isfinite.
    return okX && okY && x != 0 && y != 0 && std::isfinite(x) && std::isfinite(y) && std::abs(x) <= 180
           && std::abs(y) <= 90;
}

qint64 CountStations(const Database& db, const ExportFilter& filter)
{
    return CountMapStations(db, MapFilterOf(filter));
}

GisReadCount ReadStationFeatures(const Database& db, const ExportFilter& filter, const GisFeatureSink& sink)
{
    GisReadCount count;
    // One feature is reused for every row; its values are reassigned whole each time, and the sink
    // reads it only during its call.
    GisFeature feature;
    ReadStationMapRows(db, MapFilterOf(filter), [&](const StationMapRow& row) {
        const QVariant x = NumberValue(row.longitude), y = NumberValue(row.latitude);
        // An unlocated row is counted and skipped, and true keeps the reading going.
        if (!IsLocated(x, y)) {
            ++count.unlocated;
            return true;
        }
        feature.longitude = x.toDouble();
        feature.latitude = y.toDouble();
        feature.values = {TextValue(row.code), TextValue(row.name), TextValue(row.river),
                          TextValue(row.basin), TextValue(row.vegetationType), TextValue(row.sampleCode),
                          DateValue(row.sampleDate)};
        AppendIndex(feature.values, row.forestIndex, row.paramoIndex);
        // A refused feature is not counted as located; returning false ends the row reader.
        if (!sink(feature)) {
            count.stopped = true;
            return false;
        }
        ++count.located;
        return true;
    });
    return count;
}

GisReadCount ReadSampleFeatures(const Database& db, const ExportFilter& filter, const GisFeatureSink& sink)
{
    QStringList resultColumns;
    // The metrics are asked for in MetricRows order, the order of the sample layer's metric
    // fields, so row.results lines up with them.
    for (const MetricRowInfo& row : MetricRows())
        resultColumns << row.resultField;
    GisReadCount count;
    GisFeature feature;
    ReadSampleMapRows(db, MapFilterOf(filter), resultColumns, [&](const SampleMapRow& row) {
        const QVariant x = NumberValue(row.longitude), y = NumberValue(row.latitude);
        if (!IsLocated(x, y)) {
            ++count.unlocated;
            return true;
        }
        feature.longitude = x.toDouble();
        feature.latitude = y.toDouble();
        feature.values = {row.sampleId, TextValue(row.sampleCode), TextValue(row.stationCode),
                          TextValue(row.campaign), DateValue(row.date)};
        for (const std::optional<double>& result : row.results)
            feature.values << NumberValue(result);
        AppendIndex(feature.values, row.forestIndex, row.paramoIndex);
        if (!sink(feature)) {
            count.stopped = true;
            return false;
        }
        ++count.located;
        return true;
    });
    return count;
}
