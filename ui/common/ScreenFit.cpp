#include "ui/common/ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// What a desktop's window manager usually adds: a title bar and a thin border.
constexpr QMargins AssumedFrame(4, 30, 4, 4);

// Fits its window on every showing and on the first activation after it.
class WindowOnScreenKeeper : public QObject {
public:
    explicit WindowOnScreenKeeper(QWidget* window) : QObject(window) { window->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show) {
            FitWindowToScreen(window);
            framedOnce = false;
        } else if (event->type() == QEvent::WindowActivate && !framedOnce) {
            framedOnce = true;
            FitWindowToScreen(window);
        }
        return false;
    }

private:
    bool framedOnce = false;
};

int clampInto(int start, int length, int areaStart, int areaLength)
{
    // A frame larger than the area keeps its top or left edge inside it.
    return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

} // namespace

QMargins WindowFrameMargins(const QWidget* window)
{
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    if (const QWindow* handle = window->windowHandle()) {
        const QMargins known = handle->frameMargins();
        if (!known.isNull())
            return known;
    }
    // Only a window the system shows unframed (the offscreen and minimal platforms) is
    // known to have none before it is framed.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return {};
    return AssumedFrame;
}

QSize LargestClientSize(const QWidget* window, const QScreen* screen)
{
    const QMargins frame = WindowFrameMargins(window);
    return screen->availableGeometry().size().shrunkBy(frame);
}

void FitWindowToScreen(QWidget* window)
{
    if (!window || !window->isWindow())
        return;
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = WindowFrameMargins(window);
    const QSize largest = area.size().shrunkBy(frame);

    // A minimum size larger than the screen would keep the window from shrinking.
    if (window->minimumWidth() > largest.width() || window->minimumHeight() > largest.height())
        window->setMinimumSize(window->minimumSize().boundedTo(largest));
    const QSize before = window->size();
    const QSize size = before.boundedTo(largest);
    QPoint topLeft = window->pos(); // a window's position is that of its frame
    if (size != before) {
        const QPoint centre = QRect(topLeft, before.grownBy(frame)).center();
        window->resize(size);
        topLeft = centre - QRect(QPoint(0, 0), size.grownBy(frame)).center();
    }
    const QSize frameSize = size.grownBy(frame);
    const QPoint inside(clampInto(topLeft.x(), frameSize.width(), area.x(), area.width()),
                        clampInto(topLeft.y(), frameSize.height(), area.y(), area.height()));
    if (inside != window->pos())
        window->move(inside);
}

void KeepWindowOnScreen(QWidget* window)
{
    new WindowOnScreenKeeper(window);
}
