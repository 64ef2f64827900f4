/*
 * Loads the selection's table, sizes the map for the page orientation its column count gives,
 * encodes the map as PNG and lays out the pages from table and picture.
 */
#include "report/SummaryReport.h"

#include <QBuffer>

SummaryReport MakeSummaryReport(const Database& db, const SummarySelection& selection, const SummaryMapTiles& tiles,
                                SummaryLayoutOptions options)
{
    SummaryReport report;
    report.table = LoadSummary(db, selection, options.locale);
    if (options.selectionText.isEmpty())
        options.selectionText = SummarySelectionText(selection, options.locale);
    const bool landscape = SummaryIsLandscape(int(report.table.columns.size()));
    const QImage map = DrawSummaryMap(report.table, SummaryMapPixels(landscape), tiles);
    QByteArray picture;
    // With no located station the map is null, so the picture stays empty.
    if (!map.isNull()) {
        QBuffer buffer(&picture);
        buffer.open(QIODevice::WriteOnly);
        map.save(&buffer, "PNG");
    }
    report.layout = LayOutSummary(report.table, picture, options);
    return report;
}
