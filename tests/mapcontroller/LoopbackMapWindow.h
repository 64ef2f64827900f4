#pragma once
#include "tests/map/LoopbackTileServer.h"
#include "tests/support/MainWindowHarness.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// The main window after start-up with every cartography of its settings file served by
// a tile server on this machine, and the map's disk cache in a temporary folder of its
// own (TMPDIR is put back when it goes). The settings text ends in its [Map] section,
// to which the cartography addresses are added.
class LoopbackMapWindow {
public:
    bool start(const QByteArray& settingsText, const std::function<void(Database&)>& seed)
    {
        if (!tiles.start())
            return false;
        savedTmp = qgetenv("TMPDIR");
        QDir(cacheDir.path()).mkpath("tmp");
        qputenv("TMPDIR", cacheDir.filePath("tmp").toUtf8());
        const QByteArray url = tiles.urlTemplate().toUtf8();
        harness = std::make_unique<MainWindowHarness>(
            settingsText + "ArcGisWorldTopoMapUrl=" + url + "\nArcGisWorldImageryUrl=" + url + "\nOSMUrl=" + url + "\n",
            seed);
        return harness->exposed && harness->started;
    }
    ~LoopbackMapWindow()
    {
        harness.reset();
        if (savedTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTmp);
    }

    // The folder the map's disk cache is made in.
    QString temporaryFolder() const { return cacheDir.filePath("tmp"); }

    LoopbackTileServer tiles;
    std::unique_ptr<MainWindowHarness> harness;

private:
    QByteArray savedTmp;
    QTemporaryDir cacheDir;
};
