#pragma once
#include <QImage>
#include <QMap>
#include <QString>

// Lays an HTML text out on A4 pages and writes it as a PDF file, with a running header
// (the document's title and the product name) and the page number at the foot of each page.
// images: pictures the HTML names in <img src="...">, by that name.
bool WritePdfBook(const QString& path, const QString& title, const QString& html,
                  const QMap<QString, QImage>& images = {});

// The picture of the five quality classes of one index variant, as the results panel
// colours them, with the class limits written beside the bands.
QImage ClassScalePicture(const QString& variant, const int limits[6]);
