#pragma once
#include "rules/MainScreen.h"

#include <QFrame>

class QToolButton;
class QTreeWidget;

// "MUESTRAS ASOCIADAS": the copy button and the list of the samples of the current
// station (one on the stations tab, one on the samples tab).
class RelatedSamplesPanel : public QFrame {
    Q_OBJECT
public:
    RelatedSamplesPanel(const QString& listName, const QString& copyButtonName, bool keepSelectionVisible,
                        QWidget* parent = nullptr);

    QTreeWidget* list() const { return listView; }
    QToolButton* copyButton() const { return copy; }
    void setItems(const QList<MainScreen::RelatedSample>& items, int selectedRow);

signals:
    // The selection of an item changed (selected or deselected): its caption.
    void itemSelectionChanged(const QString& caption);

private:
    QTreeWidget* listView;
    QToolButton* copy;
    bool filling = false;
};
