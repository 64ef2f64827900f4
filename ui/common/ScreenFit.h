#pragma once
#include <QMargins>
#include <QSize>

class QScreen;
class QWidget;

// Keeps a window's frame inside the available area of its screen (the screen less its
// panels and task bars), on small screens (1024×768, 1366×768) too, whatever the
// window holds: the window is made smaller when it would not fit and moved in when
// it sticks out. The content itself has to scroll or share the room that is left.

// The frame the window manager puts around a window. Before the window is framed it
// is not known yet, and a usual title bar and border are assumed instead, so that the
// first showing already fits; a frameless window has none.
QMargins WindowFrameMargins(const QWidget* window);

// The largest client size of a window on a screen, its frame included in the room.
QSize LargestClientSize(const QWidget* window, const QScreen* screen);

// Caps the window's size and moves its frame inside the available area of its screen.
// A window made smaller keeps its centre where it was (a dialog stays centred on its
// owner) before it is moved in.
void FitWindowToScreen(QWidget* window);

// Fits the window each time it is shown, and once more when it is first activated
// after each showing, by when the window manager has told the real frame.
void KeepWindowOnScreen(QWidget* window);
