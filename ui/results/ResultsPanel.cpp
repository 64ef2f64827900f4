/*
 * Builds the results panel of the sample tab: a caption row with the copy button, an
 * IndexClassPanel, and a two-column table whose cells ResultsGridDelegate draws. showOutcome turns
 * an outcome into a ResultsView through PresentResults. showView then resets every value cell to
 * "N/D" and resets the index panel, lays the grid out again when the view asks for it, and fills
 * in the values and the caption. The index panel keeps only an optional variant/value pair and
 * classifies it against its current height each time it is asked, so painting and picture() always
 * agree.
 */
#include "ui/results/ResultsPanel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Width of the caption column, applied at construction and again on every layOutGrid, so a new
// layout keeps the same width.
constexpr int CaptionColumnWidth = 204;

// Sizes the font in pixels rather than points, so the text keeps the same pixel size whatever the
// screen resolution.
QFont Tahoma(int pixels, bool bold = false)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

} // namespace

// --- index class panel ---

IndexClassPanel::IndexClassPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AdvSmoothPanel6"));
    setFixedHeight(IndexClassPanelSize.height());
    setMinimumWidth(IndexClassPanelSize.width());
}

void IndexClassPanel::resetDisplay()
{
    // Emptying the optional makes shown() fall back to "N/D" on the no-index colour.
    index.reset();
    update();
}

void IndexClassPanel::showIndex(VegetationType variant, double value)
{
    index = std::make_pair(variant, value);
    update();
}

IndexClass IndexClassPanel::shown() const
{
    // The scale height is the widget's current height, so the marker position follows the panel's
    // size.
    if (index)
        return ClassifyIndex(index->first, index->second, height());
    // "N/D" always stands on the no-index colour: the previous sample's class colour
    // would tell of a class this sample does not have.
    IndexClass reset;
    reset.valueText = QStringLiteral("N/D");
    reset.colour = NoIndexColour;
    return reset;
}

QImage IndexClassPanel::picture() const
{
    // Classifies at the widget's size, exactly as paintEvent does, so the image matches what is on
    // screen.
    return RenderIndexClassPanel(shown(), size());
}

void IndexClassPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    PaintIndexClassPanel(p, rect(), shown());
}

// --- grid ---

bool ResultsGridDelegate::isNumericText(const QString& text)
{
    // "N/D" is checked first because 'N' and 'D' fall outside the range tested below.
    if (text == QLatin1String("N/D"))
        return true;
    // ',' through '9' in ASCII covers ',', '-', '.', '/' and the digits. So "12,5" and "-3" count
    // as numeric and "1e3" does not; an empty text passes the loop and counts as numeric.
    for (QChar c : text) {
        if (c < QLatin1Char(',') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

void ResultsGridDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString text = index.data().toString();
    // Boldness comes from the column-0 caption, so both cells of a "(*)" row are bold.
    const QString caption = index.siblingAtColumn(0).data().toString();
    // save/restore keeps this cell's pen and font from leaking into the next cell drawn with the
    // same painter.
    p->save();
    const QRect r = option.rect;
    p->fillRect(r, index.column() == 0 ? QColor(220, 220, 200) : QColor(Qt::white));
    p->setPen(QColor(192, 192, 192));
    // Shrunk by one pixel so that the outline stays inside the cell's rect.
    p->drawRect(r.adjusted(0, 0, -1, -1));
    p->setPen(option.palette.color(QPalette::WindowText));
    p->setFont(Tahoma(13, caption.startsWith(QLatin1String("(*)"))));
    const Qt::Alignment align = isNumericText(text) ? Qt::AlignRight : Qt::AlignLeft;
    p->drawText(r.adjusted(4, 0, -4, 0), align | Qt::AlignVCenter | Qt::TextSingleLine, text);
    p->restore();
}

// --- results panel ---

ResultsPanel::ResultsPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("AdvSmoothPanel5"));
    // 300 leaves room for the 204 + 80 columns plus the 3 + 3 margins, which make 290.
    setFixedWidth(300);
    // The grid scrolls when the window is short; the index panel stays whole.
    setMinimumHeight(250);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 2, 3, 3);
    layout->setSpacing(0);

    auto* top = new QHBoxLayout;
    captionLabel = new QLabel(QStringLiteral("RESULTADOS"), this);
    captionLabel->setFont(Tahoma(13, true));
    captionLabel->setFixedHeight(23);
    copy = new QToolButton(this);
    copy->setObjectName(QStringLiteral("SpeedButton26"));
    copy->setAutoRaise(true);
    copy->setToolTip(QStringLiteral("Copiar tabla al portapapeles"));
    copy->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy"), style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
    top->addWidget(captionLabel, 1);
    top->addWidget(copy);
    layout->addLayout(top);

    classPanel = new IndexClassPanel(this);
    layout->addWidget(classPanel);
    layout->addSpacing(9);

    auto* metricsLabel = new QLabel(QStringLiteral("MÉTRICAS CALCULADAS:"), this);
    metricsLabel->setObjectName(QStringLiteral("Label15"));
    metricsLabel->setFont(Tahoma(13, true));
    layout->addWidget(metricsLabel);
    layout->addSpacing(4);

    // Starts as 2×2 with no items; layOutGrid later sets the real row count.
    table = new QTableWidget(2, 2, this);
    table->setObjectName(QStringLiteral("StringGrid1"));
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(19);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setShowGrid(false); // the delegate draws the lines
    table->setFrameShape(QFrame::NoFrame);
    table->setItemDelegate(new ResultsGridDelegate(table));
    // The caption column a little wider than designed, so that the longest caption
    // ("Divers. Shannon-Wiener (H')") shows whole in this font.
    table->setColumnWidth(0, CaptionColumnWidth);
    table->setColumnWidth(1, 80);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Transparent, so the gradient drawn in paintEvent shows behind the grid.
    table->setStyleSheet(QStringLiteral("QTableWidget { background: transparent; }"));
    layout->addWidget(table, 1);
}

QString ResultsPanel::caption() const
{
    return captionLabel->text();
}

void ResultsPanel::layOutGrid(const QStringList& captions)
{
    // Rows follow the caption count; existing items are reused and missing ones are created before
    // their text is set.
    table->setColumnCount(2);
    table->setRowCount(int(captions.size()));
    table->setColumnWidth(0, CaptionColumnWidth);
    table->setColumnWidth(1, 80);
    for (int r = 0; r < captions.size(); ++r) {
        for (int c = 0; c < 2; ++c) {
            if (!table->item(r, c))
                table->setItem(r, c, new QTableWidgetItem);
        }
        table->item(r, 0)->setText(captions[r]);
    }
    table->setCurrentCell(0, 1);
}

void ResultsPanel::resetDisplay()
{
    // Only column 1 is touched, so captions survive. Items are created where they are missing, as
    // in the initial 2×2 grid, which has none.
    show();
    classPanel->resetDisplay();
    for (int r = 0; r < table->rowCount(); ++r) {
        if (!table->item(r, 1))
            table->setItem(r, 1, new QTableWidgetItem);
        table->item(r, 1)->setText(QStringLiteral("N/D"));
    }
}

ResultsView ResultsPanel::showOutcome(const CalcMetricsOutcome& o)
{
    // Uses the default locale and the panel's default scale height.
    const ResultsView view = PresentResults(o);
    showView(view);
    // The index is shown after showView, because showView's reset would otherwise clear it. The
    // panel classifies the value itself, and view.indexClass is not used here.
    if (o.indexReached())
        classPanel->showIndex(*o.variant, *o.index);
    return view;
}

void ResultsPanel::showView(const ResultsView& v)
{
    resetDisplay();
    if (v.gridLaidOut) {
        layOutGrid(v.captions);
        // Bounded by both lengths, so extra values are dropped. Values are written only when the
        // grid is laid out; otherwise the cells stay "N/D".
        for (int r = 0; r < v.valueTexts.size() && r < table->rowCount(); ++r)
            table->item(r, 1)->setText(v.valueTexts[r]);
    }
    // An empty caption keeps the previous one, for example "RESULTADOS".
    if (!v.panelCaption.isEmpty())
        captionLabel->setText(v.panelCaption);
}

void ResultsPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A vertical gradient from light to darker grey in a rounded rect with radius 4. QFrame's own
    // painting is not called, so no frame line is drawn.
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, QColor(191, 191, 191));
    fill.setColorAt(1, QColor(145, 145, 145));
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 4, 4);
    p.fillPath(path, fill);
}
