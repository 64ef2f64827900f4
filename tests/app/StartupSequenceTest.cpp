/*
 * Drives StartupSequence::run against a MainSession and a MainWindow on a temporary folder and
 * checks the steps it reports, what it leaves on disk and the state of the window. Each test
 * builds the session first, then the window on it, then the sequence on both. A starter database
 * created beside the program path serves as the default connection; where none can be opened the
 * sequence takes the failure path, where the settings are still written back and the settings
 * dialog TForm2 appears. In these tests run() returns true where the window ends started and false
 * where the database did not open.
 */
#include "settings/AppSettings.h"
#include "app/startup/StartupSequence.h"
#include "store/StarterDatabase.h"
#include "tests/support/QtPrinters.h"
#include "rules/MainSession.h"
#include "ui/main/MainWindow.h"
#include "ui/splash/SplashWindow.h"
#include "ui/main/WarningPanel.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QFile>
#include <QCoreApplication>
#include <QEvent>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QTemporaryDir>

TEST(StartupSequence, ReportsSixStepsAndHandsOverTheWindow)
{
    QTemporaryDir dir;
    CreateStarterDatabase(dir.filePath("HIDROVAL.sqlite"));
    MainSession session(AppPaths(dir.filePath("HIDROVAL")));
    MainWindow window(session);
    // The window starts disabled so the test can see that run() enables it.
    window.setEnabled(false);
    QPointer<SplashWindow> splash = new SplashWindow;
    splash->show();
    StartupSequence sequence(session, window, window, splash);
    ASSERT_TRUE(sequence.run());
    // Each step is recorded as "text|number"; step 5 carries an empty text.
    EXPECT_EQ(sequence.reportedSteps,
              (QStringList{"Cargando configuración|1", "Conectando base de datos|2", "Cargando tablas|3",
                           "Cargando datos auxiliares|4", "|5", "Carga finalizada|6"}));
    EXPECT_TRUE(window.windowTitle().startsWith("HIDROVAL "));
    // Three dots: a version of four numbers follows the name in the title.
    EXPECT_EQ(window.windowTitle().count('.'), 3);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_TRUE(window.isStarted());
    EXPECT_TRUE(session.data.taxonNames.isOpen());
    // The splash is deleted through deferred deletion; flushing those events lets the QPointer
    // turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull()) << "the splash is gone once the window is handed over";
}

TEST(StartupSequence, UnopenableDatabaseShowsTheFailureSavesSettingsAndCreatesNothing)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("HIDROVAL.INI");
    {
        QFile f(ini);
        f.open(QIODevice::WriteOnly);
        f.write("[Config]\nConnectionString=Provider=SQLite;Data Source=" + dir.filePath("nowhere.sqlite").toUtf8() + ";\n");
    }
    MainSession session(AppPaths(dir.filePath("HIDROVAL")));
    MainWindow window(session);
    StartupSequence sequence(session, window, window, nullptr);
    QString shown;
    // The failure text reaches the test through this callback and must name the missing file.
    sequence.onConnectionFailure = [&](const QString& failure) { shown = failure; };
    EXPECT_FALSE(sequence.run());
    EXPECT_TRUE(shown.contains("nowhere.sqlite")) << shown.toStdString();
    // A missing database file is reported, never created empty.
    EXPECT_FALSE(QFile::exists(dir.filePath("nowhere.sqlite")));
    EXPECT_FALSE(window.isStarted());
    QFile f(ini);
    f.open(QIODevice::ReadOnly);
    const QString saved = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(saved.contains("nowhere.sqlite"));
    EXPECT_TRUE(saved.contains("[Map]")) << "the whole settings set is written back";
}

TEST(StartupSequence, InstalledCopyStartsFromTheShippedDatabaseInTheUserFolder)
{
    QTemporaryDir dir;
    CreateStarterDatabase(dir.filePath("HIDROVAL.sqlite"));
    // An installed copy with its own config, data and cache folders: the database shipped beside
    // the program is copied into the data folder and opened there.
    const AppPaths paths(dir.filePath("HIDROVAL"), true, {dir.filePath("config"), dir.filePath("data"), dir.filePath("cache")});
    MainSession session(paths);
    MainWindow window(session);
    StartupSequence sequence(session, window, window, nullptr);
    ASSERT_TRUE(sequence.run());
    EXPECT_TRUE(QFile::exists(dir.filePath("data/HIDROVAL.sqlite")));
    EXPECT_EQ(session.data.connection.filePath(), dir.filePath("data/HIDROVAL.sqlite"));
}

TEST(StartupSequence, UnopenableDatabaseOpensTheSettingsDialogWhoseChoiceIsSaved)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("HIDROVAL.INI");
    {
        QFile f(ini);
        f.open(QIODevice::WriteOnly);
        f.write("[Config]\nConnectionString=Provider=SQLite;Data Source=/nowhere/x.sqlite;\nAutoEdit=1\n");
    }
    MainSession session(AppPaths(dir.filePath("HIDROVAL")));
    MainWindow window(session);
    StartupSequence sequence(session, window, window, nullptr);
    bool dialogSeen = false;
    // Runs once run() waits in a modal loop. If the settings dialog is not there, every top-level
    // dialog is rejected so the test cannot hang, and dialogSeen stays false.
    QTimer::singleShot(0, [&] {
        QDialog* dialog = window.findChild<QDialog*>("TForm2");
        if (!dialog) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w))
                    d->reject();
            return;
        }
        dialogSeen = true;
        // CheckBox2 holds AutoEdit; unticking it and accepting must save AutoEdit=0 over the
        // file's AutoEdit=1.
        QCheckBox* autoEdit = dialog->findChild<QCheckBox*>("CheckBox2");
        if (autoEdit)
            autoEdit->setChecked(false);
        dialog->accept();
    });
    EXPECT_FALSE(sequence.run());
    EXPECT_TRUE(dialogSeen);
    QFile f(ini);
    f.open(QIODevice::ReadOnly);
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains("AutoEdit=0"));
}

// A reference taxon whose score was lost is named at start-up in the warning panel,
// with the samples that will not be computed; sound reference data say nothing.
TEST(StartupSequence, NamesFaultyReferenceTaxaAndTheSamplesLeftUncomputed)
{
    // The same database is started sound and with a faulty reference taxon, and only the second
    // may raise the warning.
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "sound");
        QTemporaryDir dir;
        const QString path = dir.filePath("HIDROVAL.sqlite");
        CreateStarterDatabase(path);
        {
            // The connection closes at the end of this block, before the start-up opens the same
            // file.
            Database db(QStringLiteral("prepare"));
            db.openFile(path);
            db.exec("INSERT INTO Tbl_Estaciones (ID, Codigo, TipoFormVegetal) VALUES (1, 'E-1', 'B')");
            // Sample 7 at station 1 holds one row, for taxon 1101, so it depends on that taxon's
            // score.
            db.exec("INSERT INTO Tbl_Muestra (ID, IDEstacion, Fecha, TipoCuantificacion) VALUES (7, 1, '2020-01-01', 3)");
            db.exec("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (1, 7, 1101, 5)");
            // Clearing taxon 1101's ABI score makes it faulty; sample 7 is then listed as left
            // uncomputed.
            if (damaged)
                db.exec("UPDATE Tbl_Taxones SET IMEERA_ABI = NULL WHERE ID = 1101");
        }
        MainSession session(AppPaths(dir.filePath("HIDROVAL")));
        MainWindow window(session);
        StartupSequence sequence(session, window, window, nullptr);
        ASSERT_TRUE(sequence.run());
        const WarningPanel* panel = window.findChild<WarningPanel*>(QStringLiteral("PanelWarning"));
        ASSERT_TRUE(panel);
        const QString text = panel->text();
        EXPECT_EQ(text.contains("Taxones de referencia con datos erróneos"), damaged) << text.toStdString();
        if (damaged) {
            EXPECT_FALSE(panel->isHidden());
            EXPECT_TRUE(text.contains("1101 «Ephemeroptera: Baetidae»: no tiene puntuación ABI")) << text.toStdString();
            EXPECT_TRUE(text.contains("(ID): 7.")) << text.toStdString();
        }
    }
}
