/*
 * Small builders used by the tabs: each creates a widget with the given object name, lays it out,
 * and parents it to the caller's widget. MakeSideListPanel and ToggleSideList both use the same
 * 150-pixel height for the side panel. MakeBottomBar hands its row layout back through an
 * out-parameter, so the caller can add buttons to it.
 */
#include "ui/main/TabParts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>

QScrollArea* MakeScrollBox(const QString& objectName, QWidget* page, QWidget* parent)
{
    auto* box = new QScrollArea(parent);
    box->setObjectName(objectName);
    // The page is stretched to the box's size and scrolls only once its minimum size no longer
    // fits.
    box->setWidgetResizable(true);
    box->setFrameShape(QFrame::NoFrame);
    box->setWidget(page);
    return box;
}

QFrame* MakeBottomBar(const QString& objectName, QWidget* parent, QBoxLayout** layout)
{
    auto* bar = new QFrame(parent);
    bar->setObjectName(objectName);
    bar->setMinimumHeight(48);
    // The selector names the bar's object name, so the background and border apply to the bar only
    // and not to its child widgets.
    bar->setStyleSheet(QStringLiteral("#%1 { background: #d8e0e5; border-top: 1px solid #9aa8b0; }").arg(objectName));
    *layout = new QHBoxLayout(bar);
    (*layout)->setContentsMargins(4, 2, 4, 2);
    return bar;
}

QWidget* MakeSideListPanel(const QString& objectName, QWidget* list, QWidget* related, QWidget* parent)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(objectName);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    // Both are reparented, since the caller may have created them under another widget.
    list->setParent(panel);
    related->setParent(panel);
    layout->addWidget(list, 1);
    layout->addWidget(related);
    panel->setFixedHeight(150);
    panel->hide();
    return panel;
}

QStringList NavigatorHints(const QString& create, const QString& remove, const QString& edit)
{
    return {QStringLiteral("Ir al primer registro"), QStringLiteral("Ir al registro anterior"),
            QStringLiteral("Ir al registre seguiente"), QStringLiteral("Ir al último registro"),
            create, remove, edit, QStringLiteral("Guardar cambios"), QStringLiteral("Cancelar cambios")};
}

void ToggleSideList(QWidget* panel)
{
    if (panel->isHidden()) {
        // The height is set again on each showing, the same as MakeSideListPanel sets it.
        panel->setFixedHeight(150);
        panel->show();
    } else {
        panel->hide();
    }
}
