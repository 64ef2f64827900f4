#include "app/HidrovalApplication.h"

#include "store/DatabaseError.h"

#include <QLocale>
#include <QMessageBox>

HidrovalApplication::HidrovalApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("HIDROVAL"));
    setApplicationDisplayName(QStringLiteral("HIDROVAL"));
    setOrganizationName(QStringLiteral("HIDROVAL"));
    setDesktopFileName(QStringLiteral(HIDROVAL_APP_ID));
    // Without a regional setting (the bare "C" locale) numbers and dates follow the
    // program's own language, as hidroval-cli does.
    if (QLocale().language() == QLocale::C)
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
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
    return false;
}
