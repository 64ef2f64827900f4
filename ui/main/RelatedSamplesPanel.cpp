/*
 * Builds a fixed-width framed panel with a bold title, a copy tool button and a two-column list of
 * related samples (ID and code), with one row selectable at a time. Each selection change is
 * forwarded as the ID text of the affected row. setItems rebuilds the list under the filling flag,
 * so clearing and refilling emit nothing, then selects the requested row, which does emit.
 */
#include "ui/main/RelatedSamplesPanel.h"

#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

RelatedSamplesPanel::RelatedSamplesPanel(const QString& listName, const QString& copyButtonName, bool keepSelectionVisible,
                                         QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(210);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* head = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("MUESTRAS ASOCIADAS"), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold; color: #2b4b60;"));
    head->addWidget(title, 1);
    copy = new QToolButton(this);
    copy->setObjectName(copyButtonName);
    copy->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    copy->setToolTip(QStringLiteral("Copiar al portapapeles"));
    copy->setAutoRaise(true);
    head->addWidget(copy);
    layout->addLayout(head);
    layout->addWidget(new QLabel(QStringLiteral("Muestras relacionadas:"), this));

    listView = new QTreeWidget(this);
    listView->setObjectName(listName);
    listView->setRootIsDecorated(false);
    listView->setColumnCount(2);
    listView->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("CÓDIGO")});
    listView->header()->resizeSection(0, 50);
    listView->header()->resizeSection(1, 130);
    listView->setSelectionBehavior(QAbstractItemView::SelectRows);
    listView->setSelectionMode(QAbstractItemView::SingleSelection);
    listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listView->setToolTip(QStringLiteral("Muestras asociadas a la estación actual"));
    if (!keepSelectionVisible) {
        // The selection shows only while the list has the focus.
        QPalette pal = listView->palette();
        // Painting inactive highlighted rows in the base and text colours makes a selected row
        // look unselected once the list loses focus.
        pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Inactive, QPalette::Base));
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Inactive, QPalette::Text));
        listView->setPalette(pal);
    }
    layout->addWidget(listView, 1);

    connect(listView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                // clear() in setItems deselects the old row; this guard keeps that from reaching
                // listeners as a user change.
                if (filling)
                    return;
                // Deselections go out before selections, so moving from row 2 to row 5 emits row
                // 2's ID, then row 5's. With whole-row selection each row gives one index per
                // column; keeping column 0 emits once per row.
                for (const QModelIndex& i : deselected.indexes())
                    if (i.column() == 0)
                        emit itemSelectionChanged(i.data().toString());
                for (const QModelIndex& i : selected.indexes())
                    if (i.column() == 0)
                        emit itemSelectionChanged(i.data().toString());
            });
}

void RelatedSamplesPanel::setItems(const QList<MainScreen::RelatedSample>& items, int selectedRow)
{
    filling = true;
    listView->clear();
    for (const MainScreen::RelatedSample& s : items)
        listView->addTopLevelItem(new QTreeWidgetItem(QStringList{s.id, s.code}));
    filling = false;
    // Selecting the current sample raises the selection event like any other; the
    // list is disabled while it is rebuilt, so the rule ignores it.
    if (selectedRow >= 0 && selectedRow < listView->topLevelItemCount())
        listView->topLevelItem(selectedRow)->setSelected(true);
}
