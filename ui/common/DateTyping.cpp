/*
 * Corrects digit and separator typing in a QDateTimeEdit through an event filter that is the
 * edit's child, so it lives as long as the edit. Separators typed right after an automatic section
 * move are swallowed. Digits are delivered to the edit by the filter itself, so it can see whether
 * the section moved. Typing "20/06": "2" stays in the day, "0" fills it and moves to the month, so
 * the "/" is dropped and "06" goes into the month.
 */
#include "ui/common/DateTyping.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

class DateTypingFilter : public QObject {
public:
    explicit DateTypingFilter(QDateTimeEdit* edit) : QObject(edit), edit(edit) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // passing lets the key the filter forwards itself through without being handled twice.
        if (watched != edit || event->type() != QEvent::KeyPress || passing)
            return false;
        const QString text = static_cast<QKeyEvent*>(event)->text();
        const bool digit = text.size() == 1 && text.at(0).isDigit();
        const bool separator = text.size() == 1 && QStringLiteral("/-. ").contains(text.at(0));
        const bool afterMove = movedOn;
        // Cleared on every key, so only the very next key can be swallowed.
        movedOn = false;
        if (separator && afterMove)
            return true;
        // Keys other than digits and swallowed separators reach the edit untouched.
        if (!digit)
            return false;
        const QLineEdit* line = edit->findChild<QLineEdit*>();
        // With the whole text selected, typing restarts in the first section.
        if (line && line->hasSelectedText() && line->selectedText() == line->text()) {
            edit->setCurrentSectionIndex(0);
            edit->setSelectedSection(edit->sectionAt(0));
        }
        const int before = edit->currentSectionIndex();
        passing = true;
        edit->event(event);
        passing = false;
        movedOn = edit->currentSectionIndex() != before;
        // Returning true keeps the edit from receiving the key a second time.
        return true;
    }

private:
    QDateTimeEdit* edit;
    bool passing = false; // the key is being handed to the edit itself
    bool movedOn = false; // the last digit filled its section and the edit moved on
};

} // namespace

void TypeDatesAsWritten(QDateTimeEdit* edit)
{
    edit->installEventFilter(new DateTypingFilter(edit));
}
