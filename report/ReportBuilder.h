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
