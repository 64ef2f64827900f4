#pragma once
#include <QPixmap>
#include <QSize>

// The program's pictures, drawn rather than shipped: the banner of the splash and
// about windows, the header logo, small emblems, the station history button and the
// background pattern.
namespace Artwork {
QPixmap banner(const QSize& size);
QPixmap logo(int size);
QPixmap emblem(int index, int size);
QPixmap historyIcon(int size);
QPixmap ripplePattern();
} // namespace Artwork
