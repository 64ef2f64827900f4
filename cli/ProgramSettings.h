#pragma once
// The program's own settings file as the commands without windows read it: the one
// beside the program (or in the user's folders for an installed copy), or the file
// given with --settings.
#include "cli/CliCommands.h"
#include "report/LabHeader.h"
#include "settings/AppSettings.h"

struct ProgramSettings {
    AppPaths paths;
    QString file;
    AppSettings settings;
};
ProgramSettings ReadProgramSettings(const QString& settingsFile = {});

// The lab's report header of the settings; a logo that cannot be used is said once on
// standard error ("Aviso: ...") and the report goes on without it.
LabHeader ReportLabHeader(CliContext& context, const AppSettings& settings);
