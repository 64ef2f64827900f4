// hidroval-cli summary DATABASE --out FILE.pdf [--station CODE ...] [--campaign NAME ...]
// [--from DATE] [--to DATE] [--settings FILE]: the summary report of "Informe resumen…",
// stations by campaigns or dates with the index on its class colour, S and ABI, and
// the map of the stations, written as PDF without windows.
#include "cli/CliCommands.h"

#include "cli/ProgramSettings.h"
#include "cli/StationCodes.h"
#include "map/TileServers.h"
#include "map/TileSettingsFile.h"
#include "report/ReportExport.h"
#include "report/SummaryReport.h"
#include "store/Database.h"

#include <QDate>
#include <QFileInfo>

namespace {

// Only the YYYY-MM-DD form is accepted, and a day that does not exist, such as day 30 of month 2,
// is not valid either; the error names the option it followed.
QDate ParseSummaryDate(const QString& option, const QString& text)
{
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        throw CliError(QStringLiteral("fecha no válida tras %1: \"%2\" (use AAAA-MM-DD)").arg(option, text), ExitUsage);
    return date;
}

} // namespace

int RunSummary(CliContext& context)
{
    const QStringList& args = context.args;
    if (args.isEmpty())
        throw CliError(QStringLiteral("falta la base de datos"), ExitUsage);
    const QString databasePath = args.first();
    QString out, settingsFile;
    QStringList codes;
    SummarySelection selection;
    // Takes exactly one value and moves i onto it; a following argument starting with "--" counts
    // as a missing value, so "--out --station" is refused.
    auto valueAfter = [&](int& i) {
        if (i + 1 >= args.size() || args.at(i + 1).startsWith(QLatin1String("--")))
            throw CliError(QStringLiteral("falta el valor tras %1").arg(args.at(i)), ExitUsage);
        return args.at(++i);
    };
    // The values of an option that takes several, up to the next option.
    auto valuesAfter = [&](int& i) {
        const QString option = args.at(i);
        QStringList values;
        while (i + 1 < args.size() && !args.at(i + 1).startsWith(QLatin1String("--")))
            values << args.at(++i);
        if (values.isEmpty())
            throw CliError(QStringLiteral("falta el valor tras %1").arg(option), ExitUsage);
        return values;
    };
    // --station and --campaign add to what earlier uses gave, while a repeated --out, --settings,
    // --from or --to keeps its last value.
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--out"))
            out = valueAfter(i);
        else if (a == QLatin1String("--settings"))
            settingsFile = valueAfter(i);
        else if (a == QLatin1String("--station"))
            codes << valuesAfter(i);
        else if (a == QLatin1String("--campaign"))
            selection.campaigns << valuesAfter(i);
        else if (a == QLatin1String("--from"))
            selection.from = ParseSummaryDate(a, valueAfter(i));
        else if (a == QLatin1String("--to"))
            selection.to = ParseSummaryDate(a, valueAfter(i));
        else
            throw CliError(QStringLiteral("argumento desconocido \"%1\"").arg(a), ExitUsage);
    }
    if (out.isEmpty())
        throw CliError(QStringLiteral("falta --out ARCHIVO.pdf"), ExitUsage);
    // Unlike the sample report, only PDF is written here.
    if (QFileInfo(out).suffix().toLower() != QLatin1String("pdf"))
        throw CliError(QStringLiteral("formato desconocido \"%1\": use .pdf").arg(out), ExitUsage);
    // Checked only when both bounds are given; equal dates pass and select a single day.
    if (selection.from.isValid() && selection.to.isValid() && selection.from > selection.to)
        throw CliError(QStringLiteral("--from es posterior a --to"), ExitUsage);

    const auto db = OpenHidrovalDatabase(databasePath);
    // Each code adds the identifiers of the stations that carry it to the selection.
    for (const QString& code : std::as_const(codes))
        selection.stationIds << ExistingStationIdsWithCode(*db, databasePath, code);

    // The map tiles come from the program's own cache folder, tile settings and topographic
    // server, as read from its settings.
    const ProgramSettings program = ReadProgramSettings(settingsFile);
    SummaryMapTiles tiles;
    tiles.cacheFolder = program.paths.tileCacheFolder();
    tiles.tileSettings = ReadTileSettings(program.file);
    tiles.tileServer = program.settings.MapServerTopo;
    SummaryLayoutOptions options;
    options.locale = context.locale;
    options.lab = ReportLabHeader(context, program.settings);
    const SummaryReport report = MakeSummaryReport(*db, selection, tiles, options);

    const ReportExportResult result = WriteReportPdf(report.layout, out);
    if (!result.ok)
        throw CliError(result.error);
    context.out << out << '\n';
    int samples = 0;
    for (const SummaryRow& row : report.table.rows)
        samples += row.samples;
    // Standard output holds only the PDF path; the station, column, sample and page counts go to
    // standard error, each in singular or plural: one row of 3 samples prints "1 estación, …, 3
    // muestras".
    context.err << report.table.rows.size() << (report.table.rows.size() == 1 ? " estación, " : " estaciones, ")
                << report.table.columns.size() << (report.table.columns.size() == 1 ? " columna, " : " columnas, ")
                << samples << (samples == 1 ? " muestra, " : " muestras, ") << report.layout.pages.size()
                << (report.layout.pages.size() == 1 ? " página\n" : " páginas\n");
    return ExitOk;
}
