#pragma once
// For window tests: what to do with the modal windows that come up while a test
// drives the program (which waits in their event loops meanwhile).
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <functional>

// Accepts each message box that becomes the active modal window while it watches
// (from construction until stop() or its end). It turns on a timer of its own: a
// timer does not fire again while its own slot runs a modal loop, so a test that opens
// a dialog from another timer still has its boxes answered.
class MessageBoxWatch {
public:
    MessageBoxWatch()
    {
        QObject::connect(&poll, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seen << box->text();
                box->accept();
            }
        });
        poll.start(5);
    }
    void stop() { poll.stop(); }

    const QStringList& texts() const { return seen; }
    // The text of the last box answered, empty when none came.
    QString last() const { return seen.isEmpty() ? QString() : seen.last(); }

private:
    QTimer poll;
    QStringList seen;
};

// Does `act` once with the first window of type T that becomes the active modal window
// while it watches (from construction on), on a timer of its own.
template <typename T>
class ModalDialogWatch {
public:
    explicit ModalDialogWatch(std::function<void(T&)> act) : act(std::move(act))
    {
        QObject::connect(&poll, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll.stop();
            this->act(*dialog);
        });
        poll.start(5);
    }

private:
    std::function<void(T&)> act;
    QTimer poll;
};
