/*
 * RecordGrid is a table view with a fixed look, a delegate that turns a refused value into a
 * deferred message box instead of an exception, and tooltips built from a row note, a column's
 * full text and the grid's hint. The tooltip pieces are set through setFullTextToolTips and
 * setRowNote and read by cellToolTip, which viewportEvent calls. showCurrentRow moves the current
 * row while raising the followingRow flag, so a selection handler can tell it from a user's
 * choice.
 */
#include "ui/common/RecordGrid.h"

#include "store/DatabaseError.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>

namespace {

// A value the records refuse (text in a number column, say) must not unwind through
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
            // Only a thrown error reaches the code below; a stored value returns at once with no
            // message.
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        } catch (const FieldValueError& e) {
            // Named by the column's title, as the user sees it, not by the stored field.
            refusal = e.messageFor(QStringLiteral("la columna «%1»")
                                       .arg(model->headerData(index.column(), Qt::Horizontal).toString()));
        } catch (const DatabaseError& e) {
            refusal = e.message();
        } catch (const std::exception& e) {
            refusal = QString::fromUtf8(e.what());
        }
        QPointer<QWidget> view = qobject_cast<QWidget*>(parent());
        // The zero timer waits for the event loop, so the box opens after the view has closed the
        // editor; a view gone by then leaves the box without an owner window.
        QTimer::singleShot(0, parent(), [view, refusal] {
            QMessageBox::critical(view ? view->window() : nullptr, QStringLiteral("Error"), refusal);
        });
    }
};

} // namespace

RecordGrid::RecordGrid(const QString& name, QWidget* parent) : QTableView(parent)
{
    setObjectName(name);
    // The grid is the delegate's parent, which is what parent() in setModelData returns.
    setItemDelegate(new RefusingDelegate(this));
    verticalHeader()->setDefaultSectionSize(22);
    verticalHeader()->setFixedWidth(14);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    setAlternatingRowColors(true);
    // With AnyKeyPressed, typing into a cell opens its editor at once.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
}

void RecordGrid::setFullTextToolTips(int column)
{
    fullTextColumn = column;
}

void RecordGrid::setRowNote(std::function<QString(int row)> note)
{
    rowNote = std::move(note);
}

QString RecordGrid::cellToolTip(const QModelIndex& index) const
{
    // Parts come in this order, each skipped when empty: row note, the column's full text, the
    // grid's own tooltip, one per line; e.g. note "Borrado", text "Calle larga" and hint "Doble
    // clic" give three lines.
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

bool RecordGrid::viewportEvent(QEvent* event)
{
    // Only when a note or full-text column is set, and only over a cell that one of them applies
    // to; anything else gets the table's usual tooltip handling.
    if (event->type() == QEvent::ToolTip && (fullTextColumn >= 0 || rowNote)) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid() && (index.column() == fullTextColumn || rowNote)) {
            QToolTip::showText(help->globalPos(), cellToolTip(index), viewport(), visualRect(index));
            // Returning true keeps the base view from showing its own tooltip over this one.
            return true;
        }
    }
    return QTableView::viewportEvent(event);
}

void RecordGrid::showCurrentRow(int row)
{
    followingRow = true;
    // With no model or a row out of range nothing moves, but the flag is still cleared below.
    if (model() && row >= 0 && row < model()->rowCount()) {
        // Keeps the current column; with no current index its column -1 becomes 0.
        const int column = std::max(0, currentIndex().column());
        // NoUpdate moves the current index without changing the selection.
        selectionModel()->setCurrentIndex(model()->index(row, column), QItemSelectionModel::NoUpdate);
        scrollTo(model()->index(row, column));
        viewport()->update();
    }
    followingRow = false;
}
