#include "ui/main/StationPicker.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

StationPicker::StationPicker(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("DBLookupComboBox2"));
    auto* model = new QStandardItemModel(0, 3, this);
    model->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Código"), QStringLiteral("Nombre")});
    setModel(model);
    auto* view = new QTableView(this);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->setDefaultSectionSize(20);
    setView(view);
    setModelColumn(2);
}

void StationPicker::setStations(const QList<StationChoice>& stations)
{
    auto* m = static_cast<QStandardItemModel*>(model());
    const QVariant current = currentData();
    m->removeRows(0, m->rowCount());
    for (const StationChoice& station : stations) {
        QList<QStandardItem*> row;
        row << new QStandardItem(QString::number(station.id)) << new QStandardItem(station.code)
            << new QStandardItem(station.name);
        row[2]->setData(station.id, Qt::UserRole);
        m->appendRow(row);
    }
    setCurrentIndex(current.isValid() ? findData(current) : -1);
}

void StationPicker::showPopup()
{
    auto* table = static_cast<QTableView*>(view());
    table->setMinimumWidth(500);
    table->setColumnWidth(0, 50);
    table->setColumnWidth(1, 110);
    QComboBox::showPopup();
}
