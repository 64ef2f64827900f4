/*
 * Reads the program's settings for the commands without windows, locating the program's folders
 * first so that the default settings file can be placed, and turns the report settings into a lab
 * header.
 */
#include "cli/ProgramSettings.h"

ProgramSettings ReadProgramSettings(const QString& settingsFile)
{
    const AppPaths self = AppPaths::current();
    ProgramSettings p{AppPaths::locate(self.executableDir() + QStringLiteral("HIDROVAL"), AppPaths::currentUserFolders()),
                      settingsFile, {}};
    // With no --settings file given, the file is the one SettingsFilePath gives for the located
    // folders.
    if (p.file.isEmpty())
        p.file = SettingsFilePath(p.paths);
    p.settings = ReadSettings(p.file, p.paths);
    return p;
}

LabHeader ReportLabHeader(CliContext& context, const AppSettings& settings)
{
    const LabHeaderLoad load = LoadLabHeader(settings.ReportInstitution, settings.ReportLogo, settings.ReportIssuer);
    if (!load.problem.isEmpty())
        context.err << "Aviso: " << load.problem << '\n';
    return load.header;
}
