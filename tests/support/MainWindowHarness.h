#pragma once
// For test programs that link the windows (hidroval_startup): the main window after
// its start-up sequence, on a starter database in a temporary folder, with the
// settings file the test gives (by default only the first-run popup off).
#include "app/startup/StartupSequence.h"
#include "rules/MainSession.h"
#include "store/StarterDatabase.h"
#include "ui/main/HeaderBar.h"
#include "ui/main/MainWindow.h"
#include "ui/main/MapController.h"
#include "ui/main/MapPanel.h"
#include "ui/main/SamplesTab.h"
#include "ui/main/StationsTab.h"
#include "ui/main/TaxaEntryController.h"
#include "ui/main/WarningPanel.h"
#include "ui/results/ResultsPanel.h"

#include <QSqlQuery>
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QFrame>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

class MainWindowHarness {
public:
    static QByteArray defaultSettings() { return "[Config]\nShowInitialMsg=0\n"; }

    // Two stations (forest E1 with two samples, paramo E2 with one), the first sample
    // with two lines: the small database most window tests start from.
    static void seedTwoStations(Database& db)
    {
        db.exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, TipoFormVegetal) VALUES (1,'E1','Uno','B'),(2,'E2','Dos','P')");
        db.exec("INSERT INTO Tbl_Muestra (ID, IDEstacion, CodMuestra, Fecha, TipoCuantificacion) VALUES"
                " (1,1,'E1-a','2024-01-01',3),(2,1,'E1-b','2024-02-01',3),(3,2,'E2-a','2024-03-01',3)");
        db.exec("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (1,1,1101,3),(2,1,1912,4)");
    }

    // settingsText is the settings file HIDROVAL.INI; seed runs on the database before
    // the window opens it.
    explicit MainWindowHarness(const QByteArray& settingsText = defaultSettings(),
                               const std::function<void(Database&)>& seed = {})
    {
        CreateStarterDatabase(dir.filePath("HIDROVAL.sqlite"));
        QFile ini(dir.filePath("HIDROVAL.INI"));
        ini.open(QIODevice::WriteOnly);
        ini.write(settingsText);
        ini.close();
        if (seed) {
            Database db("seed");
            db.openFile(dir.filePath("HIDROVAL.sqlite"));
            seed(db);
        }
        session = std::make_unique<MainSession>(AppPaths(dir.filePath("HIDROVAL")));
        window = std::make_unique<MainWindow>(*session);
        window->show();
        exposed = QTest::qWaitForWindowExposed(window.get());
        StartupSequence sequence(*session, *window, *window, nullptr);
        started = sequence.run();
    }

    MainData& data() { return session->data; }
    AppSettings& settings() { return session->settings; }
    RecordRules& rules() { return window->rules(); }

    // The parts of the window, found as the user's design names them.
    template <typename T>
    T* part(const char* objectName) const
    {
        return window->findChild<T*>(QString::fromLatin1(objectName));
    }
    MapController* mapController() const { return part<MapController>("MapController"); }
    TaxaEntryController* taxaEntry() const { return part<TaxaEntryController>("TaxaEntryController"); }
    StationsTab* stationsTab() const { return part<StationsTab>("TabEstaciones"); }
    SamplesTab* samplesTab() const { return part<SamplesTab>("TabMuestreos"); }
    MapPanel* mapPanel() const { return part<MapPanel>("PanelMap"); }
    QFrame* dataPanel() const { return part<QFrame>("PanelData"); }
    WarningPanel* warningPanel() const { return part<WarningPanel>("PanelWarning"); }
    ResultsPanel* resultsPanel() const { return window->findChild<ResultsPanel*>(); }
    // The entry of the program menu (the header's menu button) with this text.
    QAction* programMenuAction(const QString& text) const
    {
        for (QAction* a : window->findChild<HeaderBar*>()->programMenu()->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }

    QTemporaryDir dir;
    // The session outlives the window that works on it.
    std::unique_ptr<MainSession> session;
    std::unique_ptr<MainWindow> window;
    bool exposed = false;
    bool started = false;
};
