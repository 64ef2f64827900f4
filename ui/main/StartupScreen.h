#pragma once
#include "settings/AppSettings.h"

#include <QString>

// What the start-up sequence asks of the main window, step by step, once the settings
// are read and the database is open.
class StartupScreen {
public:
    virtual ~StartupScreen() = default;

    // The stations tab in front, both tabs scrolled to their start.
    virtual void resetView() = 0;
    // The map: its disk cache, then the centre and zoom of the last run.
    virtual void startMap(const QString& cacheFolder, const MapPosition& position) = 0;
    // The taxa tree, the drop-down lists and the browse colours of both tables.
    virtual void loadLists() = 0;
    virtual void loadDocumentLists() = 0; // LoadDocumentLists
    virtual void startupComplete() = 0;
    // The settings dialog, for the user to correct what kept the database closed (the
    // reason shown with it); true when accepted.
    virtual bool showSettings(const QString& databaseFailure = QString()) = 0;
    // The header's notice that a newer version waits on the server; a click on it
    // starts the updater.
    virtual void showNewVersionNotice() = 0;
    // A line in the warning panel about what went wrong at start-up without stopping it.
    virtual void showStartupWarning(const QString& text) = 0;
};
