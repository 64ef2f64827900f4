/*
 * Turns a sample's stored index into the quality class, colour, caption and hint line the quality
 * map shows, and copies them onto markers whose Tag finds one in a table. Any class outside 0..4,
 * NoQualityClass included, falls back to the grey colour and the "Sin índice" caption.
 */
#include "map/MarkerQuality.h"

#include "metrics/IndexClass.h"
#include "store/DateText.h"

int QualityClassOf(const StoredIndex& index)
{
    return ClassifyIndex(index.variant, index.value).classIndex;
}

QColor QualityColour(int qualityClass)
{
    // Only classes 0 to 4 reach the index class colour and word lookups.
    return qualityClass >= 0 && qualityClass <= 4 ? IndexClassColour(qualityClass) : NoQualityColour;
}

QString QualityCaption(int qualityClass)
{
    return qualityClass >= 0 && qualityClass <= 4 ? IndexClassWord(qualityClass) : QStringLiteral("Sin índice");
}

QString QualityHintText(const StoredIndex* index, bool namingSample)
{
    if (!index)
        return QualityCaption(NoQualityClass);
    const IndexClass c = ClassifyIndex(index->variant, index->value);
    // The variant's letter, the formatted value and the class word; the date and the sample code
    // are added after it only when present and wanted.
    QString text = QStringLiteral("IMEERA %1: %2 · %3").arg(VegetationLetter(index->variant), c.valueText, c.classWord);
    if (index->date.isValid())
        text += QStringLiteral(" · ") + DisplayDateText(index->date);
    if (namingSample && !index->sampleCode.isEmpty())
        text += QStringLiteral(" (%1)").arg(index->sampleCode);
    return text;
}

MarkerQuality QualityOf(const StoredIndex& index, bool namingSample)
{
    return MarkerQuality{index, QualityClassOf(index), QualityHintText(&index, namingSample)};
}

void ApplyQuality(MapMarker& marker, const MarkerQuality* quality)
{
    // Built on the first call and then reused for every marker without an index.
    static const QString none = QualityHintText(nullptr);
    marker.qualityClass = quality ? quality->qualityClass : NoQualityClass;
    marker.qualityHint = quality ? quality->hint : none;
}

void ApplyQuality(QVector<MapMarker>& markers, const QHash<int, MarkerQuality>& qualities)
{
    for (MapMarker& marker : markers) {
        // A marker whose Tag is not in the table is given the no-index quality.
        const auto found = qualities.constFind(marker.Tag);
        ApplyQuality(marker, found == qualities.cend() ? nullptr : &found.value());
    }
}

QString MarkerHintText(const MapMarker& marker, bool qualityMode)
{
    const QString hint = marker.hint();
    if (!qualityMode)
        return hint;
    // An empty qualityHint is shown as the no-index caption; a non-empty own hint goes first, on
    // its own line.
    const QString quality = marker.qualityHint.isEmpty() ? QualityCaption(NoQualityClass) : marker.qualityHint;
    return hint.isEmpty() ? quality : hint + QLatin1Char('\n') + quality;
}
