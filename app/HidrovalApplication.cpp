/*
 * Sets up the application object and turns an exception that escapes event delivery into a
 * critical message over the active window, so the event loop keeps running.
 */
#include "app/HidrovalApplication.h"

#include "app/startup/ApplicationSetup.h"
#include "store/DatabaseError.h"

#include <QMessageBox>

HidrovalApplication::HidrovalApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    SetUpApplication(*this);
    setDesktopFileName(QStringLiteral(HIDROVAL_APP_ID));
}

bool HidrovalApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DatabaseError& e) {
        QMessageBox::critical(activeWindow(), QStringLiteral("Error"), e.message());
    } catch (const std::exception& e) {
        QMessageBox::critical(activeWindow(), QStringLiteral("Error"), QString::fromUtf8(e.what()));
    }
    // An event whose handler threw counts as not handled.
    return false;
}
