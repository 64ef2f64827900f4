#pragma once
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <memory>
#include <stdexcept>

class Database;

// Exit codes of every command.
enum CliExit { ExitOk = 0, ExitFailure = 1, ExitUsage = 2 };

// What a command is given: its own arguments (after the command name), standard
// output for results and standard error for progress and errors.
struct CliContext {
    QStringList args;
    QTextStream& out;
    QTextStream& err;
    QLocale locale; // for dates and numbers written into the database
};

// A failure to report as "hidroval-cli: <message>" with the given exit code.
struct CliError : std::runtime_error {
    CliError(const QString& message, int code = ExitFailure)
        : std::runtime_error(message.toStdString()), text(message), exitCode(code) {}
    QString text;
    int exitCode;
};

// Opens an existing HIDROVAL database: refuses a missing file, a file that is not
// a database, and a database without the program's tables.
std::unique_ptr<Database> OpenHidrovalDatabase(const QString& path);
// A server's connection string given on the command line, refused (CliError, usage)
// when it carries a password, which would stay in the shell's history and the
// process list: libpq reads it from ~/.pgpass or PGPASSFILE.
void RefusePasswordOnCommandLine(const QString& connectionString);

// Opens a database file, or a server's database named by its URI or keywords, on an
// existing connection (refusing a password on the command line).
void OpenDatabaseAt(Database& db, const QString& pathOrServer);

// Names on standard error the reference taxa whose score or flags are faulty
// (CheckReferenceTaxa); nothing when they are sound.
void ReportFaultyTaxa(CliContext& context, const Database& db);

// A sample identifier given on the command line.
qint64 ParseSampleId(const QString& text);

// The commands. Each returns its exit code, or throws CliError.
int RunRecalc(CliContext& context);  // hidroval-cli recalc DATABASE
int RunMetrics(CliContext& context); // hidroval-cli metrics DATABASE SAMPLE_ID
int RunPaste(CliContext& context);   // hidroval-cli paste DATABASE FILE [--titles] [--sample ID] [--strict] [--duplicates skip|create]
int RunImport(CliContext& context);  // hidroval-cli import DATABASE FILE [--sheet NAME] [--map ...] [--value ...] [--fixed ...]
int RunScramble(CliContext& context);     // hidroval-cli scramble TEXT KEY
int RunSignUpdater(CliContext& context);  // hidroval-cli sign-updater KEY FILE
int RunStationMaps(CliContext& context); // hidroval-cli station-maps DATABASE [--station ID ...] [--settings FILE]
int RunReport(CliContext& context);  // hidroval-cli report DATABASE (--sample ID ... | --all) --out FILE
int RunSummary(CliContext& context); // hidroval-cli summary DATABASE --out FILE.pdf [filters]
int RunExport(CliContext& context);  // hidroval-cli export DATABASE --out FILE.xlsx|.csv [--lines] [filters]
int RunQuality(CliContext& context); // hidroval-cli quality DATABASE [--station CODE ...] [--campaign NAME]
int RunHistory(CliContext& context); // hidroval-cli history DATABASE --station CODE [--campaign NAME]
int RunDwca(CliContext& context);    // hidroval-cli dwca DATABASE --out FILE.zip [filters] [--metadata FILE] [--anyway]
int RunImportStations(CliContext& context); // hidroval-cli import-stations DATABASE FILE [--sheet NAME] [--map ...] [--apply]
int RunInitDb(CliContext& context);  // hidroval-cli init-db DATABASE
int RunCopyDb(CliContext& context);  // hidroval-cli copy-db FROM TO
int RunChanges(CliContext& context); // hidroval-cli changes DATABASE [--since WHEN] [--station CODE] [--sample ID]
int RunGis(CliContext& context);     // hidroval-cli gis DATABASE --out FILE.gpkg|.geojson|.shp|.kml [--samples] [filters]

struct CliCommand {
    const char* name;
    const char* usage; // arguments after the name
    const char* summary;
    int (*run)(CliContext&);
};
