#pragma once
#include "report/ReportData.h"
#include "report/ReportLayout.h"
#include "report/ReportTemplate.h"

#include "report/LabHeader.h"

#include <QDate>
#include <QLocale>

// Lays out the sample report: for each sample a new page with the page header, the
// master band (station, maps, sample, the taxa list's header), the taxa list in two
// columns and the results band. A long taxa list flows onto further pages, each
// with the page header and the list's header again; the results band follows the
// list, on a new page when it no longer fits above the page footer.
// LayOutSample gives one section's pages without their footers, which only the whole
// report can number; LayOutReport adds them: "Página n de N" over all its sections
// and the date of issue `issued`. Every page header is the lab's where `lab` sets it.
QList<LayoutPage> LayOutSample(const ReportSample& sample, int sampleIndex, const QLocale& locale,
                               const LabHeader& lab = {});
ReportLayout LayOutReport(const QList<ReportSample>& samples, const QLocale& locale,
                          const QDate& issued = QDate::currentDate(), const LabHeader& lab = {});

// The page footer at (left, top) on a band `bandWidth` wide: a line, the date of issue
// `issued` (a text from IssueDateText) at the left and "Página n de N" at the right.
void PlacePageFooter(LayoutPage& page, int number, int pages, const QString& issued, double left, double top,
                     double bandWidth);

// A station is located when both coordinates are numbers other than exactly 0; one
// that is not prints "sin coordenadas" instead of its coordinates and map pictures.
bool IsLocated(const ReportSample& sample);
// The sample's quantities are presences (TipoCuantificacion 0).
bool IsPresenceAbsence(const ReportSample& sample);

// "Página 2 de 5".
QString PageNumberText(int page, int pages);
// The date of issue in Spanish words, whatever the locale: "13 de diciembre de 2026".
QString IssueDateText(const QDate& date);

// A field's value as the report prints it: empty for NULL.
QString ReportValueText(const QVariant& value, ValueFormat format, const QLocale& locale);

// The size a text is written in: its style's, or smaller (down to 7 points) when
// the box holds one line and the text is too wide for it, so that the whole value
// shows on that line rather than breaking onto a line the box cuts off.
double FittedPoints(const QString& text, const TextStyle& style, const QRectF& box);
