#pragma once
#include <QStringList>

class QFrame;
class QBoxLayout;
class QScrollArea;
class QWidget;

// Pieces the stations and samples tabs are both built from.

// The scrolling area of a tab's fields.
QScrollArea* MakeScrollBox(const QString& objectName, QWidget* page, QWidget* parent);
// The bar along the bottom of a tab (navigator, buttons, warning panel); layout
// receives its row.
QFrame* MakeBottomBar(const QString& objectName, QWidget* parent, QBoxLayout** layout);
// The hidden side-list panel holding a list and the related samples beside it.
QWidget* MakeSideListPanel(const QString& objectName, QWidget* list, QWidget* related, QWidget* parent);
// The navigator hints, with the three that name the record kind.
QStringList NavigatorHints(const QString& create, const QString& remove, const QString& edit);
// A hidden side list comes back 150 high; a shown one is hidden.
void ToggleSideList(QWidget* panel);
