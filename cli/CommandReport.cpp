// hidroval-cli report DATABASE (--sample ID ... | --all) --out FILE.pdf|.rtf|.jpg [--settings FILE]: the
// sample report of the report button, written without windows by the same layout
// and painter.
#include "cli/CliCommands.h"

#include "cli/ProgramSettings.h"

#include "report/ReportBuilder.h"
#include "report/ReportData.h"
#include "report/ReportExport.h"
#include "store/Database.h"

#include <QFileInfo>

// Reads the database path first and then the options in any order, each option's value taken from
// the next argument; --sample may be repeated and its identifiers accumulate. Every argument error
// is a usage error raised before the database is opened.
int RunReport(CliContext& context)
{
    const QStringList& args = context.args;
    if (args.isEmpty())
        throw CliError(QStringLiteral("falta la base de datos"), ExitUsage);
    const QString databasePath = args.first();
    QList<qint64> ids;
    bool all = false;
    QString out, settingsFile;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--all")) {
            all = true;
        } else if (a == QLatin1String("--out")) {
            if (++i >= args.size())
                throw CliError(QStringLiteral("falta el archivo tras --out"), ExitUsage);
            out = args.at(i);
        } else if (a == QLatin1String("--settings")) {
            if (++i >= args.size())
                throw CliError(QStringLiteral("falta el archivo tras --settings"), ExitUsage);
            settingsFile = args.at(i);
        } else if (a == QLatin1String("--sample")) {
            // Notes the index of the first value: if the loop below takes none (for example
            // "--sample --all"), i stays at first - 1 and the option is refused.
            const int first = i + 1;
            // Takes identifiers up to the next argument starting with "--": "db --sample 3 7 --out
            // r.pdf" yields ids 3 and 7, and i stops at 3 so that --out is read next.
            while (i + 1 < args.size() && !args.at(i + 1).startsWith(QLatin1String("--")))
                ids.append(ParseSampleId(args.at(++i)));
            if (i < first)
                throw CliError(QStringLiteral("falta el identificador tras --sample"), ExitUsage);
        } else {
            throw CliError(QStringLiteral("argumento desconocido \"%1\"").arg(a), ExitUsage);
        }
    }
    // True both when --all and --sample are given together and when neither is, so exactly one of
    // the two must be present.
    if (all == !ids.isEmpty())
        throw CliError(QStringLiteral("indique --sample ID... o --all"), ExitUsage);
    if (out.isEmpty())
        throw CliError(QStringLiteral("falta --out ARCHIVO"), ExitUsage);
    // Lowercased, so "R.PDF" is accepted; .jpeg is taken as well as .jpg.
    const QString suffix = QFileInfo(out).suffix().toLower();
    if (suffix != QLatin1String("pdf") && suffix != QLatin1String("rtf") && suffix != QLatin1String("jpg")
        && suffix != QLatin1String("jpeg"))
        throw CliError(QStringLiteral("formato desconocido \"%1\": use .pdf, .rtf o .jpg").arg(out), ExitUsage);

    const auto db = OpenHidrovalDatabase(databasePath);
    // With --all the list comes from the database, so the empty check below catches a database
    // without samples; identifiers given on the command line are never empty here.
    if (all)
        ids = AllReportSampleIds(*db);
    if (ids.isEmpty())
        throw CliError(QStringLiteral("la base de datos no tiene muestras"));
    QList<qint64> missing;
    // Any identifier with no sample is gathered into missing, and all of them are named together
    // before any file is written.
    const QList<ReportSample> samples = LoadReportSamples(*db, ids, &missing);
    if (!missing.isEmpty()) {
        QStringList texts;
        for (qint64 id : missing)
            texts << QString::number(id);
        throw CliError(QStringLiteral("no existe la muestra %1").arg(texts.join(QStringLiteral(", "))));
    }
    // The lab's header, when the program's settings give one.
    const LabHeader lab = ReportLabHeader(context, ReadProgramSettings(settingsFile).settings);
    const ReportLayout layout = LayOutReport(samples, context.locale, QDate::currentDate(), lab);
    const ReportExportResult result = WriteReportFile(layout, out);
    if (!result.ok)
        throw CliError(result.error);
    // Standard output lists only the files the export reports, one per line; the counts go to
    // standard error.
    for (const QString& file : result.files)
        context.out << file << '\n';
    context.err << samples.size() << (samples.size() == 1 ? " muestra, " : " muestras, ") << layout.pages.size()
                << (layout.pages.size() == 1 ? " página\n" : " páginas\n");
    return ExitOk;
}
