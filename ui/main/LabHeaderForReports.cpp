/*
 * Builds the reports' lab header from the settings and returns it whether or not loading found a
 * problem, warning at most once per run for each logo path.
 */
#include "ui/main/LabHeaderForReports.h"

#include "settings/AppSettings.h"

#include <QMessageBox>
#include <QSet>

LabHeader LabHeaderForReports(const AppSettings& settings, QWidget* parent)
{
    static QSet<QString> told; // the logo files already said to be unusable
    const LabHeaderLoad load = LoadLabHeader(settings.ReportInstitution, settings.ReportLogo, settings.ReportIssuer);
    // The static set is keyed by logo path, so a later report with the same problem logo stays
    // silent, while a changed path can warn again.
    if (!load.problem.isEmpty() && !told.contains(settings.ReportLogo)) {
        told.insert(settings.ReportLogo);
        QMessageBox::warning(parent, QStringLiteral("HIDROVAL"), load.problem);
    }
    return load.header;
}
