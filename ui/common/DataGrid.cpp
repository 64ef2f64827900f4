#include "ui/common/DataGrid.h"

#include "store/DatabaseError.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {

// A value the data set refuses (text in a number column, say) must not unwind through
// the view's editing code: the view would keep a dead editor that neither Enter nor
// Escape closes. The refusal is shown once the editor has closed, and the record keeps
// its stored value.
class RefusingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        QString refusal;
        try {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        } catch (const DatabaseError& e) {
            refusal = e.message();
        } catch (const std::exception& e) {
            refusal = QString::fromUtf8(e.what());
        }
        QPointer<QWidget> view = qobject_cast<QWidget*>(parent());
        QTimer::singleShot(0, parent(), [view, refusal] {
            QMessageBox::critical(view ? view->window() : nullptr, QStringLiteral("Error"), refusal);
        });
    }
};

} // namespace

DataGrid::DataGrid(DataSet& dataSet, QList<DataSetModel::Column> columns, const QString& name, QWidget* parent)
    : QTableView(parent), set(dataSet)
{
    setObjectName(name);
    model = columns.isEmpty() ? new DataSetModel(&set, this) : new DataSetModel(&set, std::move(columns), this);
    setModel(model);
    setItemDelegate(new RefusingDelegate(this));
    verticalHeader()->setDefaultSectionSize(22);
    verticalHeader()->setFixedWidth(14);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    setAlternatingRowColors(true);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);

    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (following || !current.isValid() || current.row() == set.position())
            return;
        if (!set.moveTo(current.row()))
            followDataSet(set.position());
    });
    connect(model, &DataSetModel::currentRowChanged, this, &DataGrid::followDataSet);
    connect(model, &QAbstractItemModel::modelReset, this, [this] { followDataSet(set.position()); });
}

void DataGrid::followDataSet(int row)
{
    following = true;
    if (row >= 0 && row < model->rowCount()) {
        const int column = std::max(0, currentIndex().column());
        selectionModel()->setCurrentIndex(model->index(row, column), QItemSelectionModel::NoUpdate);
        scrollTo(model->index(row, column));
        viewport()->update();
    }
    following = false;
}

void DataGrid::withholdRowsUntilShown()
{
    model->withholdRows();
}

void DataGrid::releaseRows()
{
    // The reset that brings the rows also brings the current row (followDataSet).
    model->releaseRows();
}

void DataGrid::showEvent(QShowEvent* event)
{
    releaseRows();
    QTableView::showEvent(event);
}

void DataGrid::selectCurrentRowOnly()
{
    releaseRows();
    clearSelection();
    if (set.position() >= 0)
        selectRow(set.position());
}

void DataGrid::setFullTextToolTips(int column)
{
    fullTextColumn = column;
}

void DataGrid::setRowNote(std::function<QString(int row)> note)
{
    rowNote = std::move(note);
}

QString DataGrid::cellToolTip(const QModelIndex& index) const
{
    QStringList parts;
    if (index.isValid() && rowNote) {
        const QString note = rowNote(index.row());
        if (!note.isEmpty())
            parts << note;
    }
    if (index.isValid() && index.column() == fullTextColumn) {
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty())
            parts << text;
    }
    if (!toolTip().isEmpty())
        parts << toolTip();
    return parts.join(QLatin1Char('\n'));
}

bool DataGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && (fullTextColumn >= 0 || rowNote)) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid() && (index.column() == fullTextColumn || rowNote)) {
            QToolTip::showText(help->globalPos(), cellToolTip(index), viewport(), visualRect(index));
            return true;
        }
    }
    return QTableView::viewportEvent(event);
}
