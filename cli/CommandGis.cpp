// hidroval-cli gis DATABASE --out FILE.gpkg|.geojson|.shp|.kml [--samples]
// [--station CODE ...] [--from DATE] [--to DATE]: the stations (and samples) as GIS
// point layers, as "Exportar capa SIG…" writes them.
#include "cli/CliCommands.h"
#include "cli/SampleFilterOptions.h"
#include "cli/StationCodes.h"

#include "export/GisExport.h"
#include "store/Database.h"

#include <QDate>

int RunGis(CliContext& context)
{
    const QStringList& args = context.args;
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--")))
        throw CliError(QStringLiteral("falta la base de datos"), ExitUsage);
    const QString databasePath = args.first();
    QString out;
    GisExportOptions options;
    auto valueAfter = [&](int& i) {
        if (i + 1 >= args.size() || args.at(i + 1).startsWith(QLatin1String("--")))
            throw CliError(QStringLiteral("falta el valor tras %1").arg(args.at(i)), ExitUsage);
        return args.at(++i);
    };
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--out")) {
            out = valueAfter(i);
        } else if (a == QLatin1String("--samples")) {
            options.samples = true;
        } else if (!TakeSampleFilterOption(args, i, options.filter)) {
            throw CliError(QStringLiteral("argumento desconocido \"%1\"").arg(a), ExitUsage);
        }
    }
    if (out.isEmpty())
        throw CliError(QStringLiteral("falta --out ARCHIVO"), ExitUsage);
    if (!GisFormatOf(GisTargetPath(out)))
        throw CliError(QStringLiteral("formato desconocido \"%1\": use .gpkg, .geojson, .shp o .kml").arg(out), ExitUsage);
    CheckSampleFilterPeriod(options.filter);

    const auto db = OpenHidrovalDatabase(databasePath);
    // A code that names no station is most likely mistyped: say so rather than write
    // a layer that silently lacks it.
    for (const QString& code : std::as_const(options.filter.stationCodes))
        ExistingStationIdsWithCode(*db, databasePath, code);
    const GisExportOutcome outcome = ExportGisLayers(*db, out, options);
    if (!outcome.ok)
        throw CliError(outcome.error);
    for (const QString& file : outcome.files)
        context.out << file << '\n';
    context.err << GisOutcomeSummary(outcome, options.samples) << '\n';
    return ExitOk;
}
