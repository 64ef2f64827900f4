// hidroval-cli dwca DATABASE --out FILE.zip [--station CODE ...] [--from DATE] [--to DATE]
// [--metadata FILE] [--anyway]: a Darwin Core archive of the samples as sampling events,
// for GBIF and the national biodiversity portals.
#include "cli/CliCommands.h"
#include "cli/SampleFilterOptions.h"

#include "export/DarwinCoreArchive.h"
#include "export/DatasetMetadata.h"
#include "store/Database.h"
#include "store/PublicationMetadataStore.h"

#include <QDate>

// Options are parsed and checked, and the metadata file is read, before the database is opened.
// Given metadata is stored in the database before the export runs, so it stays stored even when
// the export then fails.
int RunDwca(CliContext& context)
{
    const QStringList& args = context.args;
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--")))
        throw CliError(QStringLiteral("falta la base de datos"), ExitUsage);
    const QString databasePath = args.first();
    QString out, metadataFile;
    DarwinCoreOptions options;
    auto valueAfter = [&](int& i) {
        // A following argument that starts with "--" counts as a missing value, so "--out
        // --anyway" is an error and is never read as a file named "--anyway".
        if (i + 1 >= args.size() || args.at(i + 1).startsWith(QLatin1String("--")))
            throw CliError(QStringLiteral("falta el valor tras %1").arg(args.at(i)), ExitUsage);
        return args.at(++i);
    };
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--out")) {
            out = valueAfter(i);
        } else if (a == QLatin1String("--metadata")) {
            metadataFile = valueAfter(i);
        } else if (a == QLatin1String("--anyway")) {
            options.anyway = true;
        } else if (!TakeSampleFilterOption(args, i, options.filter)) {
            throw CliError(QStringLiteral("argumento desconocido \"%1\"").arg(a), ExitUsage);
        }
    }
    if (out.isEmpty())
        throw CliError(QStringLiteral("falta --out ARCHIVO.zip"), ExitUsage);
    // The extension check ignores case, so "datos.ZIP" is accepted.
    if (!out.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
        throw CliError(QStringLiteral("el archivo de salida debe terminar en .zip: \"%1\"").arg(out), ExitUsage);
    // The filter period is checked before the database is opened.
    CheckSampleFilterPeriod(options.filter);
    QMap<QString, QString> given;
    if (!metadataFile.isEmpty()) {
        QString error;
        given = ReadMetadataFile(metadataFile, &error);
        // ReadMetadataFile signals failure only through a non-empty error text, and that failure
        // exits as a usage error.
        if (!error.isEmpty())
            throw CliError(error, ExitUsage);
    }

    const auto db = OpenHidrovalDatabase(databasePath);
    // The values given are kept, as the metadata window keeps what is typed in it.
    if (!given.isEmpty()) {
        try {
            WritePublicationMetadata(*db, given);
        } catch (const DatabaseError& e) {
            throw CliError(QStringLiteral("no se pueden guardar los metadatos: %1").arg(e.message()));
        }
    }
    const DarwinCoreOutcome outcome = ExportDarwinCoreArchive(*db, out, options);
    // Metadata problems are printed before row problems, whether or not the export succeeded.
    for (const QString& problem : outcome.metadataProblems + outcome.rowProblems)
        context.err << problem << '\n';
    if (!outcome.ok) {
        // Metadata problems always block the archive, while row problems block it only without
        // --anyway. When both are present, the hint about completing metadata takes precedence.
        if (!outcome.metadataProblems.isEmpty() || (!outcome.rowProblems.isEmpty() && !options.anyway))
            context.err << "No se ha escrito nada. "
                        << (outcome.metadataProblems.isEmpty()
                                ? "Corrija los datos indicados, o use --anyway para exportar sin esas filas.\n"
                                : "Complete los metadatos (--metadata ARCHIVO o la ventana del programa).\n");
        // Any failed outcome ends in an error, whether or not the hint was printed above.
        throw CliError(outcome.error);
    }
    context.out << out << '\n';
    context.err << outcome.events << (outcome.events == 1 ? " evento de muestreo" : " eventos de muestreo");
    // Campaigns are mentioned only when at least one was written.
    if (outcome.campaigns)
        context.err << " (y " << outcome.campaigns << (outcome.campaigns == 1 ? " campaña)" : " campañas)");
    context.err << ", " << outcome.occurrences << (outcome.occurrences == 1 ? " ocurrencia" : " ocurrencias") << ", "
                << outcome.measurements << (outcome.measurements == 1 ? " medida" : " medidas") << '\n';
    // The line about what was left out is printed only when some samples or lines were excluded.
    if (outcome.leftOutEvents || outcome.leftOutOccurrences)
        context.err << "Quedan fuera: " << outcome.leftOutEvents << (outcome.leftOutEvents == 1 ? " muestra" : " muestras")
                    << ", " << outcome.leftOutOccurrences << (outcome.leftOutOccurrences == 1 ? " línea" : " líneas")
                    << '\n';
    return ExitOk;
}
