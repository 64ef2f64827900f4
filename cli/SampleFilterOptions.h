#pragma once
#include "export/ExportRows.h"

#include <QStringList>

// The options that choose samples, shared by export, gis and dwca: --station CODE ...,
// --from YYYY-MM-DD, --to YYYY-MM-DD. Reads the option at args[i] into the filter and
// moves i past its values; false when args[i] is none of them. Throws CliError (usage)
// for a missing value or a date that is not one.
bool TakeSampleFilterOption(const QStringList& args, int& i, ExportFilter& filter);

// Throws CliError (usage) when --from comes after --to.
void CheckSampleFilterPeriod(const ExportFilter& filter);
