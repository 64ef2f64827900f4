#pragma once
#include <QRectF>
#include <QString>

class QPainter;

// The program's own logos in the page header, drawn as shapes so that they stay
// sharp at any zoom and in the PDF: "logo" (the water drop of the window's header
// with the product name) and "emblem" (the index's badge).
void PaintReportArtwork(QPainter& painter, const QString& name, const QRectF& rect);
