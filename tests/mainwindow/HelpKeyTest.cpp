/*
 * Checks that F1 opens the help page that fits where it was pressed, both in modal dialogs over
 * the main window and in fields of the main window's tabs. ShownHelpPage looks for a visible
 * HelpWindow and gives the last segment of its page, and CloseHelpWindows clears them all between
 * cases. PageForF1In queues the key press on a zero timer, so the press runs inside the dialog's
 * exec() loop. It then closes the help and rejects the dialog so that exec() returns.
 */
#include "tests/support/MainWindowHarness.h"
#include "tests/support/QtPrinters.h"
#include "ui/about/AboutDialog.h"
#include "ui/assistant/ClipboardAssistant.h"
#include "ui/finder/StationFinderDialog.h"
#include "ui/help/HelpWindow.h"
#include "ui/settings/ConnectionStringDialog.h"
#include "ui/settings/SettingsDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// The page the help window shows once F1 was pressed, or "" when no help window shows.
QString ShownHelpPage()
{
    for (QWidget* w : QApplication::allWidgets()) {
        if (auto* help = qobject_cast<HelpWindow*>(w); help && help->isVisible())
            return help->currentPage().section(QLatin1Char('/'), -1);
    }
    return {};
}

void CloseHelpWindows()
{
    // Every help window is closed, shown or not, so that the next case's ShownHelpPage cannot find
    // one left over from this case.
    for (QWidget* w : QApplication::allWidgets()) {
        if (auto* help = qobject_cast<HelpWindow*>(w))
            help->close();
    }
}

// F1 pressed on the focused control of a dialog shown modally over the main window:
// the page that opens.
QString PageForF1In(QDialog* dialog)
{
    // This text is kept when the dialog never became active, so the failed check shows it instead
    // of an empty page.
    QString page = QStringLiteral("(no key reached the dialog)");
    // The dialog is the timer's context, and the call runs once exec() below has started its event
    // loop.
    QTimer::singleShot(0, dialog, [&] {
        QApplication::setActiveWindow(dialog);
        if (QTest::qWaitForWindowActive(dialog)) {
            QWidget* focused = QApplication::focusWidget();
            // When the focus is missing or belongs to another window, the key would not reach this
            // dialog.
            if (!focused || focused->window() != dialog) {
                // A dialog that gives no control the focus: its first text box, or itself.
                focused = dialog->findChild<QLineEdit*>();
                if (!focused)
                    focused = dialog;
                focused->setFocus();
            }
            QTest::keyClick(focused, Qt::Key_F1);
            page = ShownHelpPage();
        }
        CloseHelpWindows();
        // Without reject(), exec() would never return.
        dialog->reject();
    });
    dialog->exec();
    return page;
}

} // namespace

TEST(HelpKey, F1WorksInsideEveryModalDialog)
{
    MainWindowHarness harness;
    ASSERT_TRUE(harness.started);
    QWidget* main = harness.window.get();
    const struct {
        const char* dialog;
        std::function<QDialog*()> make;
        const char* page;
    } cases[] = {
        {"clipboard assistant", [&] { return new ClipboardAssistant(main); }, "asistente_portapapeles.htm"},
        {"settings", [&] { return new SettingsDialog(main); }, "configuracion.htm"},
        {"connection string", [&] { return new ConnectionStringDialog(QString(), main); }, "configuracion.htm"},
        {"station finder", [&] { return new StationFinderDialog(main); }, "general.htm"},
        {"about", [&] { return new AboutDialog(QApplication::applicationDirPath(), main); }, "general.htm"},
    };
    for (const auto& c : cases) {
        // The unique_ptr deletes each dialog at the end of its case.
        std::unique_ptr<QDialog> dialog(c.make());
        EXPECT_EQ(PageForF1In(dialog.get()), QString::fromLatin1(c.page)) << c.dialog;
    }
}

TEST(HelpKey, F1InTheMainWindowOpensTheTabsPage)
{
    MainWindowHarness harness;
    ASSERT_TRUE(harness.started);
    // The main window is made active first, so that setFocus and the key click reach the field.
    QApplication::setActiveWindow(harness.window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(harness.window.get()));
    const struct {
        MainScreen::Tab tab;
        const char* field;
        const char* page;
    } cases[] = {
        {MainScreen::Tab::Stations, "DBEdit3", "estaciones.htm"},
        {MainScreen::Tab::Samples, "DBComboBox3", "muestreos.htm"},
    };
    for (const auto& c : cases) {
        harness.window->setCurrentTab(c.tab);
        // The field is looked up by its object name, given in the case.
        auto* field = harness.part<QWidget>(c.field);
        ASSERT_NE(field, nullptr) << c.field;
        field->setFocus();
        QTest::keyClick(field, Qt::Key_F1);
        EXPECT_EQ(ShownHelpPage(), QString::fromLatin1(c.page)) << c.field;
        CloseHelpWindows();
    }
}
