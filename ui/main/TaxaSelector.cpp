#include "ui/main/TaxaSelector.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

TaxaTreeView::TaxaTreeView(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("TreeView2"));
    setHeaderHidden(true);
    setColumnCount(1);
    setIndentation(19);
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true);
    setUniformRowHeights(true);
    // The selection stays visible when the tree loses the focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
}

void TaxaTreeView::fill(const TaxaTree& tree)
{
    // Hidden while filled, so that it does not repaint after each node.
    hide();
    setUpdatesEnabled(false);
    clear();
    QList<QTreeWidgetItem*> orders;
    orders.reserve(tree.size());
    for (const TaxaTreeOrder& order : tree) {
        auto* node = new QTreeWidgetItem(QStringList{order.text});
        for (const TaxaTreeTaxon& taxon : order.taxa)
            node->addChild(new QTreeWidgetItem(QStringList{taxon.text}));
        orders.append(node);
    }
    addTopLevelItems(orders);
    expandAll();
    setUpdatesEnabled(true);
    show();
    if (topLevelItemCount() > 0)
        scrollToItem(topLevelItem(0));
}

QTreeWidgetItem* TaxaTreeView::selectedTaxon() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty() || selected.first()->childCount() > 0 || !selected.first()->parent())
        return nullptr;
    return selected.first();
}

void TaxaTreeView::selectTaxonAt(const QPoint& pos)
{
    clearSelection();
    QTreeWidgetItem* item = itemAt(pos);
    if (item && item->parent())
        item->setSelected(true);
}

void TaxaTreeView::mouseMoveEvent(QMouseEvent* event)
{
    selectTaxonAt(event->position().toPoint());
}

void TaxaTreeView::mousePressEvent(QMouseEvent* event)
{
    // Any button adds the taxon under the pointer; the tree's own handling would
    // collapse an order or move the selection, which here only follows the pointer.
    selectTaxonAt(event->position().toPoint());
    if (QTreeWidgetItem* item = itemAt(event->position().toPoint()); item && item->childCount() > 0
        && visualItemRect(item).left() > event->position().x()) {
        // The branch sign of an order node opens and closes it as usual.
        QTreeWidget::mousePressEvent(event);
        return;
    }
    emit pressed();
}

void TaxaTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click is two presses; the second one adds nothing new.
    mousePressEvent(event);
}

TaxaSelector::TaxaSelector(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TaxaSelector"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    taxaTree = new TaxaTreeView(this);
    taxaTree->setMinimumHeight(150);
    layout->addWidget(taxaTree, 1);

    checkMostUsed = new QCheckBox(QStringLiteral("Más frecuentes"), this);
    checkMostUsed->setObjectName(QStringLiteral("CheckBox2"));
    layout->addWidget(checkMostUsed);

    auto* filterRow = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Filtro de familias:"), this);
    label->setObjectName(QStringLiteral("Label4"));
    editFilter = new QLineEdit(this);
    editFilter->setObjectName(QStringLiteral("Edit4"));
    label->setBuddy(editFilter);
    filterRow->addWidget(label);
    filterRow->addWidget(editFilter, 1);
    layout->addLayout(filterRow);

    connect(editFilter, &QLineEdit::textChanged, this, &TaxaSelector::filterChanged);
    connect(checkMostUsed, &QCheckBox::clicked, this, &TaxaSelector::mostUsedClicked);
}
