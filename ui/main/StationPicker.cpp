/*
 * A combo box over a StationListModel that opens as a table of ID, code and name and shows the
 * name column when closed. Every change to the model goes through keepingChoice, which remembers
 * the chosen station's ID and looks it up again afterwards. That lookup, findData, ends in the
 * model's match, which reads just that station while the list is incomplete. Keys, the wheel and
 * the popup load the full list before acting, because they move through every row.
 */
#include "ui/main/StationPicker.h"

#include "ui/main/StationListModel.h"

#include <QHeaderView>
#include <QTableView>

StationPicker::StationPicker(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("DBLookupComboBox2"));
    stations = new StationListModel(this);
    setModel(stations);
    auto* view = new QTableView(this);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->setDefaultSectionSize(20);
    setView(view);
    // Column 2 is the name, shown in the closed box.
    setModelColumn(2);
    // Sized by a name of common length, not by the longest one: a long station name
    // (a pasted station's generic name) would otherwise widen the whole samples form
    // past a laptop's screen.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(16);
}

template <typename Change>
void StationPicker::keepingChoice(Change change)
{
    const QVariant current = currentData();
    change();
    // When nothing was chosen, or the station is no longer found, findData yields -1 and the box
    // is left empty.
    setCurrentIndex(current.isValid() ? findData(current) : -1);
}

void StationPicker::readFrom(const Database& db)
{
    keepingChoice([&] { stations->setDatabase(&db); });
}

void StationPicker::stationsChanged()
{
    keepingChoice([&] { stations->invalidate(); });
}

void StationPicker::keyPressEvent(QKeyEvent* event)
{
    if (!stations->isComplete())
        keepingChoice([&] { stations->loadAll(); });
    QComboBox::keyPressEvent(event);
}

void StationPicker::wheelEvent(QWheelEvent* event)
{
    if (!stations->isComplete())
        keepingChoice([&] { stations->loadAll(); });
    QComboBox::wheelEvent(event);
}

void StationPicker::showPopup()
{
    if (!stations->isComplete())
        keepingChoice([&] { stations->loadAll(); });
    // The view set in the constructor is a QTableView, so the cast holds.
    auto* table = static_cast<QTableView*>(view());
    table->setMinimumWidth(500);
    table->setColumnWidth(0, 50);
    table->setColumnWidth(1, 110);
    QComboBox::showPopup();
}
