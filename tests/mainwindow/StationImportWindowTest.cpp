// "Importar estaciones…" of the stations tab, driven through its real modal loop: the
// plan shows each change as old → new, a problem keeps "Importar" off, the changes of
// existing stations are written only once confirmed, and the stations tab shows them.
#include "tests/support/MainWindowHarness.h"
#include "tests/support/ModalWatch.h"
#include "ui/main/HeaderBar.h"
#include "ui/main/StationsTab.h"
#include "ui/stationimport/StationImportDialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Writes the table as estaciones.csv in the temporary folder; `file` closes when it goes out of
// scope, so the bytes are on disk before the returned path is opened.
QString WriteTable(const QTemporaryDir& dir, const QByteArray& text)
{
    const QString path = QDir(dir.path()).filePath("estaciones.csv");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}

// Answers the confirmation of changes with `answer` ("SÍ" or "NO") and accepts any
// other message box, keeping their texts.
struct Answers {
    // The timer fires inside any nested event loop, including a message box's own modal loop, so
    // each box is seen and answered while `exec` is still waiting on it.
    explicit Answers(const QString& answer)
    {
        QObject::connect(&poll, &QTimer::timeout, [this, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Texts are kept in the order the boxes appear: for "SÍ" the confirmation first, then
            // the result message.
            texts << box->text();
            // Only the box named confirmChangesBox gets the chosen answer, and its button is found
            // by exact text, so the answer must spell "SÍ" or "NO" just as the button does.
            if (box->objectName() == "confirmChangesBox") {
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == answer)
                        b->click();
            } else {
                box->accept();
            }
        });
        poll.start(5);
    }
    QTimer poll;
    QStringList texts;
};

QString StationName(MainWindowHarness& h, const QString& code)
{
    // The code is bound as a parameter; an empty string comes back when no station has that code,
    // which the checks below read as "not stored".
    QSqlQuery q = h.session->data.connection.exec("SELECT Nombre FROM Tbl_Estaciones WHERE Codigo = ?", {code});
    return q.next() ? q.value(0).toString() : QString();
}

TEST(StationImportWindow, ThePlanIsShownAndWrittenOnceConfirmed)
{
    MainWindowHarness harness(MainWindowHarness::defaultSettings(), MainWindowHarness::seedTwoStations);
    ASSERT_TRUE(harness.started);
    auto* stationsTab = harness.window->findChild<StationsTab*>();
    ASSERT_NE(stationsTab, nullptr);
    ASSERT_EQ(stationsTab->importButton()->text(), "Importar estaciones…");
    // Kept so that, after the confirmed import, the stations tab's set can be checked to have
    // grown by exactly the one new station.
    const int before = harness.session->data.stations.recordCount();
    QTemporaryDir dir;
    // Row e1 matches the stored E1 despite its letter case and becomes a change; E9 is new. The
    // decimal comma in -22,5 shows in the plan as -22.5.
    const QString path = WriteTable(dir, "Código;Nombre;Latitud;Longitud;Tipo\n"
                                         "e1;Uno cambiado;-22,5;-65,25;B\n"
                                         "E9;Nueva;22°30'S;65°15'W;Páramo\n");
    // "NO" runs first and writes nothing, so the "SÍ" run sees the same plan against the same
    // stored stations; in the other order the second plan would find E1 already changed.
    for (const QString answer : {"NO", "SÍ"}) {
        Answers answers(answer);
        bool fits = false;
        ModalDialogWatch<StationImportDialog> onDialog([&](StationImportDialog& dialog) {
            // The 20 × 40 allowance stands for the window frame around the dialog's smallest size.
            const QSize room = dialog.minimumSizeHint() + QSize(20, 40); // with a window frame
            fits = room.width() <= 1366 && room.height() <= 768 && dialog.width() <= 1366 && dialog.height() <= 768;
            dialog.openFile(path);
            EXPECT_TRUE(dialog.problemsList()->isHidden());
            EXPECT_EQ(dialog.columnComboBox(StationField::Vegetation)->currentText(), "columna E «Tipo»");
            QTreeWidget* plan = dialog.planList();
            EXPECT_EQ(plan->topLevelItemCount(), 2);
            EXPECT_EQ(plan->topLevelItem(0)->text(1), "Cambia");
            EXPECT_EQ(plan->topLevelItem(0)->text(2), "E1") << "the stored code, found in any letter case";
            EXPECT_EQ(plan->topLevelItem(0)->text(3).toStdString(),
                      "Nombre: «Uno» → «Uno cambiado»; Latitud: (vacío) → -22.5; Longitud: (vacío) → -65.25");
            EXPECT_EQ(plan->topLevelItem(1)->text(1), "Nueva");

            // Latitude read from the name column: every name is listed, nothing can be imported.
            QComboBox* lat = dialog.columnComboBox(StationField::Latitude);
            // With the name column read as latitude, neither row's name is a latitude, so both
            // rows are listed as problems and Importar turns off until column C is chosen again.
            lat->setCurrentIndex(lat->findText("columna B «Nombre»"));
            EXPECT_EQ(dialog.problemsList()->count(), 2);
            EXPECT_EQ(dialog.problemsList()->item(0)->text(),
                      "fila 2, columna B «Nombre»: latitud ilegible o fuera de -90..90 «Uno cambiado»");
            EXPECT_FALSE(dialog.importButton()->isEnabled());
            lat->setCurrentIndex(lat->findText("columna C «Latitud»"));
            EXPECT_TRUE(dialog.problemsList()->isHidden());
            EXPECT_EQ(dialog.summaryLabel()->text(), "1 nuevas, 1 con cambios, 0 sin cambios.");
            ASSERT_TRUE(dialog.importButton()->isEnabled());
            dialog.importButton()->click();
            // After "NO" the dialog stays open, so it is rejected to end its modal loop; after
            // "SÍ" it has already closed.
            if (dialog.isVisible()) // "NO": nothing written, the window stays for another look
                dialog.reject();
        });
        // The click runs the dialog's modal loop, inside which the watch's function runs; it
        // returns only once the dialog has closed.
        stationsTab->importButton()->click();
        EXPECT_TRUE(fits) << "the window fits a 1366 × 768 screen";
        ASSERT_FALSE(answers.texts.isEmpty());
        EXPECT_TRUE(answers.texts.first().startsWith("Se cambiarán 1 estación existente")) << answers.texts.first().toStdString();
        if (answer == "NO") {
            // Declining leaves just the confirmation, with no result message.
            EXPECT_EQ(answers.texts.size(), 1);
            EXPECT_EQ(StationName(harness, "E1"), "Uno");
            EXPECT_TRUE(StationName(harness, "E9").isEmpty());
        } else {
            ASSERT_EQ(answers.texts.size(), 2);
            EXPECT_EQ(answers.texts.last(), "Importadas: 1 nuevas, 1 actualizadas.");
            EXPECT_EQ(StationName(harness, "E1"), "Uno cambiado");
            EXPECT_EQ(StationName(harness, "E9"), "Nueva");
            EXPECT_EQ(harness.session->data.stations.recordCount(), before + 1) << "the stations tab shows it";
        }
    }

    // The import is one edit: undone, the new station goes and the changed one is as it was.
    QAction* undo = harness.window->findChild<HeaderBar*>()->undoAction();
    // Both the insert and the change are named in a single undo entry, so one trigger reverts the
    // whole import.
    EXPECT_EQ(undo->text(), "Deshacer importar 1 estación nueva y cambiar 1 estación");
    undo->trigger();
    EXPECT_EQ(StationName(harness, "E1"), "Uno");
    EXPECT_TRUE(StationName(harness, "E9").isEmpty());
    EXPECT_EQ(harness.session->data.stations.recordCount(), before);
}

} // namespace
