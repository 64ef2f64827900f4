/*
 * Builds a fixed strip with a header and a thumbnail list filled from the database for one
 * section, leaves room at the right for a viewer that a subclass adds through setViewer, and keeps
 * a floating notes panel over that viewer. Clicks and double-clicks on items become row indexes
 * and go to the subclass's showInViewer and openExternally. Pointer moves over the list's viewport
 * are caught by eventFilter, which tracks hoveredRow and calls entryMouseLeave and entryMouseEnter
 * on each change of row. Entering looks up the entry's notes through the database remembered by
 * loadEntries and shows the panel. A timer ticking every second drives hintCountdown, which hides
 * the panel when its count runs out.
 */
#include "ui/documents/DocumentListPanel.h"

#include "store/Database.h"

#include <QDesktopServices>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {
constexpr int kStripWidth = 190;
constexpr int kItemWidth = 170;
constexpr int kItemHeight = 110;
// 220 places the panel's left edge 30 pixels past the 190-pixel strip, so it lies over the viewer.
constexpr int kNotesLeft = 220;
constexpr int kNotesWidth = 400;
constexpr int kNotesHeight = 140;
// Item data roles holding the entry's FileURL and whether its thumbnail could be read.
constexpr int kFileUrlRole = Qt::UserRole;
constexpr int kHasPictureRole = Qt::UserRole + 1;
} // namespace

DocumentListPanel::DocumentListPanel(DocumentSection section, const QString& executableFolder,
                                     const QString& header, QWidget* parent)
    : QWidget(parent), section(section), exeFolder(executableFolder)
{
    auto* strip = new QWidget(this);
    strip->setFixedWidth(kStripWidth);
    strip->setObjectName(QStringLiteral("documentStrip"));
    strip->setAutoFillBackground(true);
    strip->setStyleSheet(QStringLiteral("#documentStrip { background: rgb(236, 236, 236); }"));

    auto* title = new QLabel(header, strip);
    title->setObjectName(QStringLiteral("documentStripHeader"));
    title->setStyleSheet(QStringLiteral("background: rgb(64, 64, 64); color: white; font-weight: bold;"
                                        "padding: 6px 8px;"));

    list = new QListWidget(strip);
    list->setViewMode(QListView::ListMode);
    list->setIconSize(QSize(kItemWidth, kItemHeight));
    list->setUniformItemSizes(true);
    list->setSpacing(3);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setMouseTracking(true);
    // The event filter watches the viewport, where the list's mouse events arrive, rather than the
    // list itself.
    list->viewport()->installEventFilter(this);
    list->setStyleSheet(QStringLiteral("QListWidget { background: rgb(236, 236, 236); }"
                                       "QListWidget::item { border: 1px solid rgb(200, 200, 200);"
                                       " background: white; }"
                                       "QListWidget::item:selected { border: 2px solid rgb(250, 140, 100); }"
                                       "QListWidget::item:hover { border: 1px solid rgb(128, 128, 128); }"
                                       // A narrow scroll bar, so that the items keep their width in the strip.
                                       "QScrollBar:vertical { width: 9px; background: rgb(236, 236, 236); }"
                                       "QScrollBar::handle:vertical { background: rgb(170, 170, 170); min-height: 30px;"
                                       " border-radius: 4px; }"
                                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"));

    auto* stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->setSpacing(0);
    stripLayout->addWidget(title);
    stripLayout->addWidget(list);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(strip);

    // The notes panel floats over the viewer: a child of this widget outside the layout.
    hintPanel = new QFrame(this);
    hintPanel->setObjectName(QStringLiteral("PanelHint"));
    hintPanel->setFrameShape(QFrame::Box);
    hintPanel->setStyleSheet(QStringLiteral("#PanelHint { background: white; border: 1px solid rgb(128, 128, 128); }"));
    auto* caption = new QLabel(QStringLiteral("Información"), hintPanel);
    caption->setStyleSheet(QStringLiteral("background: rgb(64, 64, 64); color: white; font-weight: bold; padding: 3px 6px;"));
    hintText = new QLabel(hintPanel);
    hintText->setWordWrap(true);
    hintText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hintText->setStyleSheet(QStringLiteral("padding: 4px 6px;"));
    auto* footer = new QLabel(QStringLiteral("NOTA: Haga doble click para abrir con un visor externo."), hintPanel);
    footer->setStyleSheet(QStringLiteral("color: rgb(96, 96, 96); font-style: italic; padding: 2px 6px;"));
    auto* hintLayout = new QVBoxLayout(hintPanel);
    hintLayout->setContentsMargins(1, 1, 1, 1);
    hintLayout->setSpacing(0);
    hintLayout->addWidget(caption);
    hintLayout->addWidget(hintText, 1);
    hintLayout->addWidget(footer);
    hintPanel->hide();

    // The timer runs for the panel's whole life; its ticks change nothing while the notes panel is
    // hidden.
    hideTimer = new QTimer(this);
    hideTimer->setInterval(1000);
    connect(hideTimer, &QTimer::timeout, this, &DocumentListPanel::hideTimerTick);
    hideTimer->start();

    // The item signals are turned into row indexes, so that signals and direct calls share one
    // path.
    connect(list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { entryClicked(list->row(item)); });
    connect(list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { entryDoubleClicked(list->row(item)); });

    // The default opener, which setExternalOpener can replace.
    opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

void DocumentListPanel::setViewer(QWidget* viewer)
{
    // The cast holds because the constructor gave this widget a QHBoxLayout. With stretch 1 the
    // viewer takes all the width the fixed strip leaves.
    static_cast<QHBoxLayout*>(layout())->addWidget(viewer, 1);
    // The viewer is created after the notes panel, so it would otherwise be stacked above it and
    // cover it.
    hintPanel->raise();
}

void DocumentListPanel::loadEntries(const Database& db)
{
    list->clear();
    // The old rows are gone, so no row may count as hovered any more.
    hoveredRow = -1;
    // The pointer is kept for later notes look-ups, so the database must stay alive while the
    // panel can show notes.
    database = &db;
    const QDir icons(QDir(exeFolder).filePath(QStringLiteral("icons")));
    // The range is read in full before the loop starts, so a failing query throws before any item
    // is added and leaves the list cleared and empty.
    for (const DocumentEntry& entry : ReadDocumentEntries(db, section)) {
        auto* item = new QListWidgetItem(list);
        item->setData(kFileUrlRole, entry.fileUrl);
        item->setData(Qt::AccessibleTextRole, entry.fileUrl);
        // Two pixels more than the icon in each direction, the width of the style sheet's 1-pixel
        // item border on each side.
        item->setSizeHint(QSize(kItemWidth + 2, kItemHeight + 2));
        // A picture that cannot be read leaves the entry without one; the loading goes on.
        const QPixmap picture(icons.filePath(entry.thumbnailFileName));
        item->setData(kHasPictureRole, !picture.isNull());
        if (!picture.isNull())
            item->setIcon(QIcon(picture.scaled(kItemWidth, kItemHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
}

int DocumentListPanel::entryCount() const
{
    return list->count();
}

QString DocumentListPanel::entryFileUrl(int index) const
{
    const QListWidgetItem* item = list->item(index);
    // An index out of range has no item and gives an empty string.
    return item ? item->data(kFileUrlRole).toString() : QString();
}

bool DocumentListPanel::entryHasPicture(int index) const
{
    const QListWidgetItem* item = list->item(index);
    return item && item->data(kHasPictureRole).toBool();
}

void DocumentListPanel::entryClicked(int index)
{
    // Indexes with no item are ignored.
    if (!list->item(index))
        return;
    hintPanel->hide();
    showInViewer(entryFileUrl(index));
}

void DocumentListPanel::entryDoubleClicked(int index)
{
    if (!list->item(index))
        return;
    hintPanel->hide();
    openExternally(entryFileUrl(index));
}

void DocumentListPanel::entryMouseEnter(int index, int pointerY)
{
    // A repeat for the entry already shown is ignored, so its countdown is not restarted. Rows
    // that do not exist are ignored too.
    if (index == hintEntry || !list->item(index))
        return;
    hintEntry = index;
    QString notes;
    // Without a loaded database the panel still appears, with empty notes.
    if (database) {
        try {
            notes = LookupDocumentNotes(*database, entryFileUrl(index));
        } catch (const std::exception& failure) {
            // On a failed look-up the message box reports it and the panel is left as it was.
            QMessageBox::critical(window(), QStringLiteral("HIDROVAL"), QString::fromUtf8(failure.what()));
            return;
        }
    }
    hintText->setText(notes);
    // The panel's bottom edge is at the pointer's height: a pointer at y = 400 gives a panel from
    // 260 to 400.
    hintPanel->setGeometry(kNotesLeft, pointerY - kNotesHeight, kNotesWidth, kNotesHeight);
    hintPanel->raise();
    hintPanel->show();
    // A count of 0 makes the next tick start a full count of 3. Restarting the timer puts that
    // tick one full second away, so the panel disappears 4 seconds after it appeared.
    hintCountdown.Tag = 0;
    hideTimer->start();
}

void DocumentListPanel::entryMouseLeave()
{
    // Clearing the entry lets a later visit to the same entry show the panel again.
    hintEntry = -1;
    hintPanel->hide();
}

void DocumentListPanel::hideTimerTick()
{
    // The countdown advances only while the panel is shown, and hides it on the tick that ends the
    // count.
    if (hintCountdown.tick(!hintPanel->isHidden()))
        hintPanel->hide();
}

QString DocumentListPanel::notesText() const
{
    return hintText->text();
}

void DocumentListPanel::setExternalOpener(ExternalOpener newOpener)
{
    opener = std::move(newOpener);
}

bool DocumentListPanel::openWithDesktop(const QUrl& url) const
{
    // False when no opener is set.
    return opener && opener(url);
}

bool DocumentListPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const auto* move = static_cast<QMouseEvent*>(event);
            // Over the empty space below the last item, indexAt gives an invalid index with row
            // -1.
            const int row = list->indexAt(move->position().toPoint()).row();
            // Only a change of row matters; moves within one entry do nothing.
            if (row != hoveredRow) {
                if (hoveredRow >= 0)
                    entryMouseLeave();
                hoveredRow = row;
                if (row >= 0)
                    entryMouseEnter(row, mapFromGlobal(move->globalPosition().toPoint()).y());
            }
        } else if (event->type() == QEvent::Leave) {
            if (hoveredRow >= 0)
                entryMouseLeave();
            hoveredRow = -1;
        }
    }
    // The event is never consumed, so the list still gets its hover and click handling.
    return QWidget::eventFilter(watched, event);
}
