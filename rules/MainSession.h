#pragma once
#include "rules/MainData.h"
#include "settings/AppPaths.h"
#include "settings/AppSettings.h"

// What one run of the program works on, apart from its windows: where its files are,
// the settings read at start-up, the map's centre and zoom of the last run, the
// database with its tables. The start-up composes it and hands parts of it to the
// windows and controllers that use them.
struct MainSession {
    explicit MainSession(const AppPaths& appPaths) : paths(appPaths) {}

    AppPaths paths;
    AppSettings settings;
    MapPosition mapPosition;
    MainData data;
};
