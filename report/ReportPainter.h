#pragma once
#include "report/ReportLayout.h"

#include <QImage>

class QPainter;

// Draws one page of the report. The painter's origin is the sheet's top left corner
// and its device's resolution turns millimetres and points into device pixels, so
// the same page comes out on the screen, a printer, a PDF page or an image.
void PaintReportPage(QPainter& painter, const LayoutPage& page);

// The page as an image at `dotsPerInch` on white.
QImage RenderReportPage(const LayoutPage& page, int dotsPerInch);

// A stored picture decoded, with its white pixels made transparent when asked.
QImage DecodeReportPicture(const QByteArray& data, bool whiteTransparent);
