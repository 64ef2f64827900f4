// hidroval-cli import-stations DATABASE FILE [--sheet NAME] [--map code=COL,...]
// [--apply]: stations from a table. Without --apply it only prints the plan (new
// stations, each change of an existing one as old → new); with it, writes the plan in
// one transaction. Unreadable values are listed and nothing is written while any remains.
#include "cli/CliCommands.h"

#include "import/StationImport.h"
#include "import/TableFile.h"
#include "store/Database.h"

int RunImportStations(CliContext& context)
{
    const QStringList& args = context.args;
    // The database and the file must be the first two arguments, and options are accepted only
    // after them.
    if (args.size() < 2 || args.at(0).startsWith(QLatin1String("--")) || args.at(1).startsWith(QLatin1String("--")))
        throw CliError(QStringLiteral("faltan la base de datos y el archivo"), ExitUsage);
    const QString databasePath = args.at(0);
    const QString file = args.at(1);
    TableReadOptions readOptions;
    QString map;
    bool apply = false;
    for (int i = 2; i < args.size(); ++i) {
        const QString& a = args.at(i);
        // The lambda is created inside the loop and captures the current option name for its
        // message. Advancing i through it skips the consumed value.
        auto valueAfter = [&] {
            if (i + 1 >= args.size())
                throw CliError(QStringLiteral("falta el valor tras %1").arg(a), ExitUsage);
            return args.at(++i);
        };
        if (a == QLatin1String("--sheet"))
            readOptions.sheet = valueAfter();
        else if (a == QLatin1String("--map"))
            map = valueAfter();
        else if (a == QLatin1String("--apply"))
            apply = true;
        else
            throw CliError(QStringLiteral("argumento desconocido \"%1\"").arg(a), ExitUsage);
    }

    // The database is opened before the table is read, so a bad database path fails before the
    // file is touched.
    const auto db = OpenHidrovalDatabase(databasePath);
    const TableReadResult read = ReadTableFile(file, readOptions);
    if (!read.table)
        throw CliError(read.error);
    const TableFile& table = *read.table;
    StationColumns columns = GuessStationColumns(table);
    QString mapError;
    // The overrides from --map are applied over the guessed columns. On failure the reason arrives
    // through mapError and the command exits as a usage error.
    if (!ApplyStationColumnOverrides(table, map, columns, &mapError))
        throw CliError(mapError, ExitUsage);
    context.err << "Columnas: " << DescribeStationColumns(table, columns) << '\n';

    const StationImportPlan plan = PlanStationImport(*db, table, columns);
    if (!plan.problems.isEmpty()) {
        for (const QString& problem : plan.problems)
            context.err << problem << '\n';
        // Any problem stops the command before the plan is shown. The message counts them, for
        // example "3 problemas".
        throw CliError(QStringLiteral("no se ha escrito nada: %1 %2 por resolver")
                           .arg(plan.problems.size())
                           .arg(plan.problems.size() == 1 ? QStringLiteral("problema") : QStringLiteral("problemas")));
    }
    // The plan is printed before --apply is checked, so a dry run and a real run show the same
    // lines.
    for (const QString& line : DescribeStationPlan(plan))
        context.out << line << '\n';
    // The dry-run summary counts come from the plan itself, while the applied summary below uses
    // the counts ApplyStationImport returns.
    const int created = plan.count(StationPlanEntry::Action::Create);
    const int updated = plan.count(StationPlanEntry::Action::Update);
    if (!apply) {
        context.err << "No se ha escrito nada: " << created << (created == 1 ? " nueva, " : " nuevas, ") << updated
                    << (updated == 1 ? " cambia" : " cambian") << "; use --apply para escribirlo.\n";
        return ExitOk;
    }
    const StationImportResult result = ApplyStationImport(*db, plan);
    context.err << "Escrito: " << result.created << (result.created == 1 ? " estación nueva, " : " estaciones nuevas, ")
                << result.updated << (result.updated == 1 ? " actualizada" : " actualizadas") << ".\n";
    return ExitOk;
}
