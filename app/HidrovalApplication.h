#pragma once
#include <QApplication>

// The application object. A failure that escapes a window event reaches the user as
// an error message with its own text, and the program goes on.
class HidrovalApplication : public QApplication {
public:
    HidrovalApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
