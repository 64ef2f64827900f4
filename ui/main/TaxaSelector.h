#pragma once
#include "import/TaxaTree.h"

#include <QTreeWidget>
#include <QWidget>

class QCheckBox;
class QLineEdit;

// The two-level tree of the reference taxa. The selection follows the pointer over
// the taxa; any mouse button pressed on the tree asks for the selected taxon to be
// added.
class TaxaTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TaxaTreeView(QWidget* parent = nullptr);

    // Replaces every node; the tree is hidden while it is filled.
    void fill(const TaxaTree& tree);
    // The selected taxon node, or nothing (no selection, or an order node).
    QTreeWidgetItem* selectedTaxon() const;

    // The selection on the taxon under the point, or nothing.
    void selectTaxonAt(const QPoint& pos);

signals:
    // A mouse button pressed on the tree.
    void pressed();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// "SELECTOR DE TAXONES": the tree, the check box "Más frecuentes" and the filter box
// "Filtro de familias:".
class TaxaSelector : public QWidget {
    Q_OBJECT
public:
    explicit TaxaSelector(QWidget* parent = nullptr);

    TaxaTreeView* tree() const { return taxaTree; }
    QCheckBox* mostUsedCheck() const { return checkMostUsed; }
    QLineEdit* filterEdit() const { return editFilter; }

signals:
    // The filter typed or "Más frecuentes" clicked: the tree must be rebuilt.
    void filterChanged();
    void mostUsedClicked();

private:
    TaxaTreeView* taxaTree;
    QCheckBox* checkMostUsed;
    QLineEdit* editFilter;
};
