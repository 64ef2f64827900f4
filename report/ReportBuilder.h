#pragma once
#include "report/ReportData.h"
#include "report/ReportLayout.h"
#include "report/ReportTemplate.h"

#include <QLocale>

// Lays out the sample report: for each sample a new page with the page header, the
// master band (station, maps, sample, the taxa list's header), the taxa list in two
// columns and the results band. A long taxa list flows onto further pages, each
// with the page header and the list's header again; the results band follows the
// list, on a new page when it no longer fits above the bottom margin.
QList<LayoutPage> LayOutSample(const ReportSample& sample, int sampleIndex, const QLocale& locale);
ReportLayout LayOutReport(const QList<ReportSample>& samples, const QLocale& locale);

// A field's value as the report prints it: empty for NULL.
QString ReportValueText(const QVariant& value, ValueFormat format, const QLocale& locale);

// The size a text is written in: its style's, or smaller (down to 7 points) when
// the box holds one line and the text is too wide for it, so that the whole value
// shows on that line rather than breaking onto a line the box cuts off.
double FittedPoints(const QString& text, const TextStyle& style, const QRectF& box);
