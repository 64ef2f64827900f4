/*
 * Builds a strip of nine tool buttons that drive a RecordCursor and keeps their enabled state in
 * step with it. The button at index i gets the i-th icon, text and hint, and that index matches
 * the Button enum, so buttons[First] and the rest are found by position. Moves, insert and post
 * first commit the bound FieldBinder's pending values; insert, delete, post and cancel call the
 * given Commands when set and the cursor's own operations otherwise. The cursor's state,
 * current-record and reset signals all re-run updateButtons.
 */
#include "ui/common/DataNavigator.h"

#include "store/RecordCursor.h"
#include "ui/common/FieldBinder.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

DataNavigator::DataNavigator(RecordCursor& records, const QString& name, const QStringList& hints, QWidget* parent)
    : QWidget(parent), set(records)
{
    setObjectName(name);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    // The icons, texts and hints are read in parallel by index, and their order must match the
    // Button enum.
    const QStyle::StandardPixmap icons[] = {QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward,
                                            QStyle::SP_MediaSeekForward,  QStyle::SP_MediaSkipForward,
                                            QStyle::SP_FileDialogNewFolder, QStyle::SP_TrashIcon,
                                            QStyle::SP_FileDialogContentsView, QStyle::SP_DialogApplyButton,
                                            QStyle::SP_DialogCancelButton};
    const char* texts[] = {"|◀", "◀", "▶", "▶|", "+", "−", "✎", "✔", "✖"};
    for (int i = 0; i < 9; ++i) {
        auto* b = new QToolButton(this);
        // A navigator named "nav" gets buttons "navButton0" to "navButton8".
        b->setObjectName(QStringLiteral("%1Button%2").arg(name).arg(i));
        // value(i) gives an empty hint when fewer than nine hints are given.
        b->setToolTip(hints.value(i));
        b->setText(QString::fromUtf8(texts[i]));
        b->setIcon(style()->standardIcon(icons[i]));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setAutoRaise(true);
        b->setFixedSize(28, 26);
        layout->addWidget(b);
        buttons << b;
    }
    auto act = [this](int i, auto f) { connect(buttons[i], &QToolButton::clicked, this, f); };
    auto commit = [this] {
        if (fieldBinder)
            fieldBinder->commitPending();
    };
    // When commitPending throws for a refused value, the move does not happen and the cursor stays
    // put.
    act(First, [this, commit] { commit(); set.first(); });
    act(Prior, [this, commit] { commit(); set.prior(); });
    act(Next, [this, commit] { commit(); set.next(); });
    act(Last, [this, commit] { commit(); set.last(); });
    act(Insert, [this, commit] {
        commit();
        given.insert ? given.insert() : set.insertRecord();
    });
    // Delete, edit and cancel commit nothing; cancel drops the typed values along with the edit.
    act(Delete, [this] { given.remove ? given.remove() : set.remove(); });
    act(Edit, [this] { set.edit(); });
    act(Post, [this, commit] {
        commit();
        given.post ? given.post() : set.post();
    });
    act(Cancel, [this] { given.cancel ? given.cancel() : set.cancel(); });
    connect(&set, &RecordCursor::stateChanged, this, &DataNavigator::updateButtons);
    connect(&set, &RecordCursor::currentChanged, this, &DataNavigator::updateButtons);
    connect(&set, &RecordCursor::dataReset, this, &DataNavigator::updateButtons);
    updateButtons();
}

void DataNavigator::updateButtons()
{
    const bool active = set.isActive();
    const bool editing = set.isEditing();
    const bool empty = set.isEmpty();
    const int pos = set.position();
    // Next and Last share one rule: enabled only while a record follows the current position.
    const bool more = active && !empty && set.hasRecordAfter(pos);
    // At position 0 of three records, First and Prior are off and Next and Last on.
    buttons[First]->setEnabled(active && !empty && pos > 0);
    buttons[Prior]->setEnabled(active && !empty && pos > 0);
    buttons[Next]->setEnabled(more);
    buttons[Last]->setEnabled(more);
    buttons[Insert]->setEnabled(active && !set.isReadOnly());
    buttons[Delete]->setEnabled(active && !empty && !set.isReadOnly());
    // Edit turns off once the record is in edit state, when Post and Cancel turn on.
    buttons[Edit]->setEnabled(active && !empty && !editing && !set.isReadOnly());
    buttons[Post]->setEnabled(active && editing);
    buttons[Cancel]->setEnabled(active && editing);
}
