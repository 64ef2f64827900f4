/*
 * Exercises the main window's header bar: the program menu's order and entries, each entry opening
 * its modal window or tab, the export entry's files and messages, and the settings button's hover
 * colour. The fixture starts a MainWindowHarness and finds its HeaderBar before each test.
 * whileModal arms a 5 ms poll before calling open(), because open() blocks in the modal window's
 * own event loop. The poll, firing inside that loop, is what finds and closes the window.
 */
#include "tests/support/MainWindowHarness.h"
#include "tests/support/ModalWatch.h"
#include "tests/support/QtPrinters.h"
#include "ui/about/AboutDialog.h"
#include "ui/common/PictureButton.h"
#include "ui/documents/DocumentsTab.h"
#include "ui/export/ResultsExportDialog.h"
#include "ui/main/HeaderBar.h"
#include "ui/settings/SettingsDialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

class Header : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness = std::make_unique<MainWindowHarness>();
        ASSERT_TRUE(harness->started);
        header = harness->window->findChild<HeaderBar*>();
        ASSERT_NE(header, nullptr);
    }

    // Runs `open` (which shows a modal window) and, once a modal window of type T shows,
    // `whileOpen`, then closes it. True when such a window showed.
    template <typename T>
    bool whileModal(const std::function<void()>& open, const std::function<void()>& whileOpen = {})
    {
        bool seen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
                // The poll is stopped before whileOpen runs. whileOpen may spin event loops, as
                // qWaitFor does, and the timer would otherwise fire again and reject the same
                // window twice.
                poll.stop();
                seen = true;
                if (whileOpen)
                    whileOpen();
                modal->reject();
            }
        });
        poll.start(5);
        open();
        // seen stays false when no modal window of type T became active while open() ran.
        return seen;
    }

    QAction* menuAction(const QString& text) const { return harness->programMenuAction(text); }

    std::unique_ptr<MainWindowHarness> harness;
    HeaderBar* header = nullptr;
};

} // namespace

TEST_F(Header, TheTopLeftMenuHoldsUndoSettingsExportManualAboutAndQuit)
{
    auto* row = qobject_cast<QHBoxLayout*>(header->layout());
    ASSERT_NE(row, nullptr);
    // itemAt(0) is the leftmost item of the horizontal row.
    EXPECT_EQ(row->itemAt(0)->widget(), header->menuButton()) << "the menu is the header's first control";
    EXPECT_EQ(header->menuButton()->menu(), header->programMenu());
    EXPECT_EQ(header->menuButton()->popupMode(), QToolButton::InstantPopup) << "one click opens it";
    QStringList texts;
    for (QAction* a : header->programMenu()->actions())
        if (!a->isSeparator())
            texts << a->text();
    // Separators are skipped, so only the entries' texts and their order are compared.
    EXPECT_EQ(texts, (QStringList{"Deshacer", "Rehacer", "Configuración...", "Exportar resultados…", "Exportar para GBIF (Darwin Core)…",
                                  "Exportar capa SIG…", "Informe resumen…", "Manual de uso", "Acerca de HIDROVAL...",
                                  "Salir"}));

    EXPECT_TRUE(whileModal<SettingsDialog>([&] { menuAction("Configuración...")->trigger(); }));
    EXPECT_TRUE(whileModal<AboutDialog>([&] { menuAction("Acerca de HIDROVAL...")->trigger(); }));

    menuAction("Manual de uso")->trigger();
    // "Manual de uso" opens no window. It switches to the Documents tab and shows the manual's PDF
    // there.
    EXPECT_EQ(harness->window->currentTab(), MainScreen::Tab::Documents);
    auto* documents = harness->window->findChild<DocumentsTab*>();
    ASSERT_NE(documents, nullptr);
    EXPECT_TRUE(documents->currentViewUrl().endsWith("Manual.HIDROVAL.pdf")) << documents->currentViewUrl().toStdString();

    menuAction("Salir")->trigger();
    EXPECT_FALSE(harness->window->isVisible());
}

// The export entry: the dialog's choices reach the files, and the message says what
// was written, or why nothing was (the dialog then stays open for another try).
TEST_F(Header, TheExportEntryWritesTheChosenFilesAndSaysSo)
{
    QTemporaryDir out;
    const QString path = QDir(out.path()).filePath("resultados.csv");
    // The cases run in order. The first points into the folder "falta", which does not exist, so
    // it fails and leaves the dialog open. The second writes resultados.csv, which the checks
    // after the loop read.
    const struct {
        QString file;
        const char* message;
        bool closes;
    } cases[] = {
        {QDir(out.path()).filePath("falta/r.csv"), "la carpeta no existe", false},
        {path, "Exportadas 0 muestras", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        bool stillOpen = false;
        // The boxes are answered by a timer of their own: the dialog's timer below is
        // still in its slot, running the dialog, when the outcome shows.
        MessageBoxWatch boxes;
        ModalDialogWatch<ResultsExportDialog> onDialog([&](ResultsExportDialog& dialog) {
            dialog.fileEdit()->setText(c.file);
            // Lines checked adds "resultados-lineas.csv", and the semicolon choice sets the
            // separator of the header checked at the end.
            dialog.linesCheckBox()->setChecked(true);
            dialog.semicolonRadioButton()->setChecked(true);
            dialog.exportButton()->click();
            stillOpen = dialog.isVisible();
            // In the failing case the dialog is still open here. reject() ends it so the menu
            // action's trigger() returns.
            dialog.reject();
        });
        menuAction("Exportar resultados…")->trigger();
        EXPECT_TRUE(boxes.last().contains(QString::fromUtf8(c.message))) << boxes.last().toStdString();
        EXPECT_EQ(stillOpen, !c.closes);
    }
    // The file comes from the second case; the first wrote nothing.
    QFile results(path);
    ASSERT_TRUE(results.open(QIODevice::ReadOnly));
    EXPECT_TRUE(results.readLine().startsWith("CodigoEstacion;NombreEstacion;"));
    EXPECT_TRUE(QFile::exists(QDir(out.path()).filePath("resultados-lineas.csv")));
}

TEST_F(Header, TheSettingsButtonIsNotLeftOrangeByItsDialog)
{
    PictureButton* button = header->settingsButton();
    // The window is made active and the pointer moved onto the button before a synthetic enter
    // event. The ASSERT makes sure the test starts from the hover colour.
    QApplication::setActiveWindow(harness->window.get());
    QCursor::setPos(button->mapToGlobal(button->rect().center()));
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QCoreApplication::sendEvent(button, &enter);
    ASSERT_EQ(button->colour(), PictureButton::HoverColour);

    QColor whileOpen;
    EXPECT_TRUE(whileModal<SettingsDialog>([&] { QTest::mouseClick(button, Qt::LeftButton); },
                                           [&] {
                                               // The dialog shuts the button out: it is no
                                               // longer under the user's pointer.
                                               if (QTest::qWaitFor([&] { return button->colour() == PictureButton::NormalColour; }, 1000))
                                                   whileOpen = button->colour();
                                               // The pointer is moved far off the screen so that,
                                               // once the dialog closes, nothing hovers the button
                                               // again.
                                               QCursor::setPos(-500, -500);
                                           }));
    EXPECT_EQ(whileOpen, PictureButton::NormalColour);
    EXPECT_EQ(button->colour(), PictureButton::NormalColour) << "the pointer left while the dialog was open";
}
