/*
 * Stacks the report's pages one below another at a zoom factor. Each page is rendered to an image
 * the first time a repaint reaches it, and that image is cached by page index. A page's pixel size
 * comes from the first page's sheet in millimetres. pageTop and sizeHint use the same spacing, so
 * the widget's size, scroll targets and painted rectangles agree. setLayout and setZoom empty the
 * cache and resize the widget before repainting.
 */
#include "ui/report/ReportPagesView.h"

#include "report/ReportPainter.h"

#include <QPaintEvent>
#include <QPainter>

namespace {
constexpr int gap = 12;
constexpr double screenDpi = 96.0;
} // namespace

ReportPagesView::ReportPagesView(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(p);
}

void ReportPagesView::setLayout(const ReportLayout* l)
{
    layout = l;
    drawn.clear();
    resizeToPages();
    update();
}

void ReportPagesView::setZoom(double zoom)
{
    factor = zoom;
    drawn.clear();
    resizeToPages();
    update();
}

QSize ReportPagesView::pageSize() const
{
    // Pixels per millimetre: at zoom 1 a 210 mm wide sheet gives 210 × 96 / 25.4 ≈ 793.7, rounded
    // to 794 pixels.
    const double dpm = screenDpi * factor / 25.4;
    // The pages of one report share their sheet: the first one's.
    const QSizeF sheet = layout && !layout->pages.isEmpty() ? SheetSizeMm(layout->pages.first())
                                                           : QSizeF(PageWidthMm, PageHeightMm);
    return QSize(qRound(sheet.width() * dpm), qRound(sheet.height() * dpm));
}

int ReportPagesView::pageTop(int page) const
{
    // Every page has a gap above it: with 1123-pixel pages, page 2 starts at 12 + 2 × 1135 = 2282.
    return gap + page * (pageSize().height() + gap);
}

QSize ReportPagesView::sizeHint() const
{
    const int pages = layout ? int(layout->pages.size()) : 0;
    // pageTop(pages) is the bottom of the last page plus one gap.
    return QSize(pageSize().width() + 2 * gap, pageTop(pages));
}

void ReportPagesView::resizeToPages()
{
    const QSize hint = sizeHint();
    setMinimumSize(hint);
    // The width only grows here; paintEvent centres the pages in whatever width the widget has.
    resize(std::max(hint.width(), width()), hint.height());
}

void ReportPagesView::paintEvent(QPaintEvent* event)
{
    if (!layout)
        return;
    QPainter painter(this);
    const QSize size = pageSize();
    // Pages are centred, but never closer than one gap to the left edge.
    const int left = std::max(gap, (width() - size.width()) / 2);
    for (int i = 0; i < layout->pages.size(); ++i) {
        const QRect page(left, pageTop(i), size.width(), size.height());
        if (!page.intersects(event->rect()))
            continue;
        auto it = drawn.find(i);
        if (it == drawn.end())
            it = drawn.insert(i, RenderReportPage(layout->pages.at(i), qRound(screenDpi * factor)));
        // A darker copy of the page, offset 3 pixels down and right, is its shadow.
        painter.fillRect(page.translated(3, 3), QColor(90, 90, 90));
        painter.drawImage(page, *it);
    }
}
