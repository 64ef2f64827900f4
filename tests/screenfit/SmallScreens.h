#pragma once
#include <QSize>

class QScreen;

// The two screens this test program runs on, side by side: the small laptop screens on
// which every window has to fit.
inline constexpr QSize SmallScreen(1024, 768);
inline constexpr QSize WideScreen(1366, 768);

// The screen of that size; null when the program was not started on them.
QScreen* ScreenOfSize(const QSize& size);
