#pragma once
// For test programs that link the windows (hidroval_startup): the main window after
// its start-up sequence, on a starter database in a temporary folder with the
// first-run popup off.
#include "app/startup/StartupSequence.h"
#include "store/StarterDatabase.h"
#include "ui/main/MainWindow.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class MainWindowHarness {
public:
    // seed runs on the database before the window opens it.
    explicit MainWindowHarness(const std::function<void(Database&)>& seed = {})
    {
        CreateStarterDatabase(dir.filePath("HIDROVAL.sqlite"));
        QFile ini(dir.filePath("HIDROVAL.INI"));
        ini.open(QIODevice::WriteOnly);
        ini.write("[Config]\nShowInitialMsg=0\n");
        ini.close();
        if (seed) {
            Database db("seed");
            db.openFile(dir.filePath("HIDROVAL.sqlite"));
            seed(db);
        }
        window = std::make_unique<MainWindow>(AppPaths(dir.filePath("HIDROVAL")));
        window->show();
        StartupSequence sequence(*window, nullptr);
        started = sequence.run();
    }

    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
    bool started = false;
};
