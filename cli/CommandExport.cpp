// hidroval-cli export DATABASE --out FILE.xlsx|FILE.csv [--lines] [--station CODE ...]
// [--from DATE] [--to DATE] [--separator , | ;]: the stored results of the samples,
// one row each, and with --lines their taxa lines, as the window's export writes them.
#include "cli/CliCommands.h"
#include "cli/SampleFilterOptions.h"

#include "export/ResultsExport.h"
#include "store/Database.h"

#include <QDate>

// Parsing follows dwca, adding --lines and --separator. The output name must be recognised by
// ExportFormatOf and the period must be valid before the database is opened.
int RunExport(CliContext& context)
{
    const QStringList& args = context.args;
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--")))
        throw CliError(QStringLiteral("falta la base de datos"), ExitUsage);
    const QString databasePath = args.first();
    QString out;
    ExportOptions options;
    auto valueAfter = [&](int& i) {
        if (i + 1 >= args.size() || args.at(i + 1).startsWith(QLatin1String("--")))
            throw CliError(QStringLiteral("falta el valor tras %1").arg(args.at(i)), ExitUsage);
        return args.at(++i);
    };
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--out")) {
            out = valueAfter(i);
        } else if (a == QLatin1String("--lines")) {
            options.lines = true;
        } else if (a == QLatin1String("--separator")) {
            // Only "," or ";" are accepted, and anything else, such as "tab", is a usage error.
            const QString s = valueAfter(i);
            if (s == QLatin1String(","))
                options.separator = CsvSeparator::Comma;
            else if (s == QLatin1String(";"))
                options.separator = CsvSeparator::Semicolon;
            else
                throw CliError(QStringLiteral("separador no válido \"%1\": use , o ;").arg(s), ExitUsage);
        } else if (!TakeSampleFilterOption(args, i, options.filter)) {
            throw CliError(QStringLiteral("argumento desconocido \"%1\"").arg(a), ExitUsage);
        }
    }
    if (out.isEmpty())
        throw CliError(QStringLiteral("falta --out ARCHIVO"), ExitUsage);
    // The format comes only from the output file name, and it is checked before the database is
    // opened.
    if (!ExportFormatOf(out))
        throw CliError(QStringLiteral("formato desconocido \"%1\": use .xlsx o .csv").arg(out), ExitUsage);
    CheckSampleFilterPeriod(options.filter);

    const auto db = OpenHidrovalDatabase(databasePath);
    const ExportOutcome outcome = ExportResults(*db, out, options);
    if (!outcome.ok)
        throw CliError(outcome.error);
    // Each file path the export reports goes to standard output, one per line, while notes and
    // counts go to standard error.
    for (const QString& file : outcome.files)
        context.out << file << '\n';
    for (const QString& note : outcome.notes)
        context.err << note << '\n';
    context.err << outcome.samples << (outcome.samples == 1 ? " muestra" : " muestras");
    // The line count is reported only with --lines, since without it no taxa lines are exported.
    if (options.lines)
        context.err << ", " << outcome.lines << (outcome.lines == 1 ? " línea" : " líneas");
    context.err << '\n';
    return ExitOk;
}
