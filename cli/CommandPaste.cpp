// hidroval-cli paste DATABASE FILE [--titles] [--sample ID] [--strict]
// [--duplicates skip|create]: the clipboard import without a window, on the text of a
// file as a spreadsheet puts it on the clipboard (UTF-8, tab-separated). The same
// analysis, the same plan and the same writing through the record rules as the paste
// button, in one transaction: a multi-sample text creates its stations and samples, a
// single-sample text goes into the sample given by --sample, whose stored results are
// then brought up to date. A comma- or semicolon-separated file and a long table are
// refused before anything is read into the database; so is a text whose samples exist
// already with their station and date, unless --duplicates says what to do with them.
#include "cli/CliCommands.h"
#include "cli/PasteText.h"

#include "import/ClipboardImport.h"
#include "import/ImportLimits.h"
#include "import/ImportPlan.h"
#include "import/ImportTexts.h"
#include "import/LineEnds.h"
#include "import/TextLayout.h"
#include "metrics/CalcMetrics.h"
#include "rules/RecordRules.h"
#include "rules/SampleLines.h"
#include "store/Database.h"
#include "store/ShortText.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <optional>

namespace {

PasteArguments ParsePasteArguments(const QStringList& args)
{
    PasteArguments a;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (arg == QLatin1String("--titles"))
            a.titles = true;
        else if (arg == QLatin1String("--strict"))
            a.strict = true;
        else if (arg == QLatin1String("--sample")) {
            if (i + 1 >= args.size())
                throw CliError(QStringLiteral("falta el identificador de muestra tras --sample"), ExitUsage);
            a.sample = ParseSampleId(args.at(++i));
        } else if (arg == QLatin1String("--duplicates")) {
            const QString choice = i + 1 < args.size() ? args.at(++i) : QString();
            if (choice == QLatin1String("skip"))
                a.duplicates = DuplicatePolicy::Skip;
            else if (choice == QLatin1String("create"))
                a.duplicates = DuplicatePolicy::Create;
            else
                throw CliError(QStringLiteral("tras --duplicates se espera skip o create"), ExitUsage);
        } else if (arg.startsWith(QLatin1String("--")))
            throw CliError(QStringLiteral("opción desconocida \"%1\"").arg(ShortText(arg)), ExitUsage);
        else
            positional << arg;
    }
    if (positional.size() != 2)
        throw CliError(QStringLiteral("se esperan la base de datos y el archivo"), ExitUsage);
    a.database = positional.at(0);
    a.file = positional.at(1);
    return a;
}

// The file's bytes as text: UTF-16 when it begins with its byte order mark (what a
// spreadsheet saves as "Unicode text"), UTF-8 otherwise. Bytes beyond the import's
// limit are never read, so a device or a runaway file cannot fill the memory.
QString DecodePasteFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CliError(QStringLiteral("no se puede leer \"%1\": %2").arg(path, file.errorString()));
    const QByteArray bytes = file.read(ImportLimits::MaxTextBytes + 1);
    if (bytes.size() > ImportLimits::MaxTextBytes)
        throw CliError(ImportTexts::textTooLarge());
    QStringDecoder::Encoding encoding = QStringDecoder::Utf8;
    if (bytes.startsWith("\xFF\xFE"))
        encoding = QStringDecoder::Utf16LE;
    else if (bytes.startsWith("\xFE\xFF"))
        encoding = QStringDecoder::Utf16BE;
    QStringDecoder decode(encoding);
    QString text = decode(bytes);
    if (decode.hasError())
        throw CliError(QStringLiteral("\"%1\" no es texto en UTF-8 ni en UTF-16 con marca de orden de bytes.").arg(path));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // A null character is in no table of names and quantities: this is a binary file,
    // or UTF-16 saved without its mark.
    if (text.contains(QChar(0)))
        throw CliError(QStringLiteral("\"%1\" no es un archivo de texto (contiene caracteres nulos).").arg(path));
    return text;
}

QString ReadPasteFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        throw CliError(QStringLiteral("No se encuentra el archivo \"%1\".").arg(path));
    QString text = DecodePasteFile(path);
    // Lines ended by a line feed alone, a carriage return alone or nothing at the end
    // read as the clipboard's would.
    text = WithClipboardLineEnds(text);
    return text;
}

} // namespace

int RunPaste(CliContext& c)
{
    const PasteArguments a = ParsePasteArguments(c.args);
    const QString text = ReadPasteFile(a.file);
    // A table of another shape would read as one sample of unknown names.
    if (const QString refusal = ForeignLayoutRefusal(DetectForeignLayout(text)); !refusal.isEmpty())
        throw CliError(refusal);
    return PasteTextIntoDatabase(c, text, a);
}

int PasteTextIntoDatabase(CliContext& c, const QString& text, const PasteArguments& a)
{
    // Refuses a missing file or one that is not a HIDROVAL database.
    OpenHidrovalDatabase(a.database).reset();
    QLocale::setDefault(c.locale);

    MainData data;
    AppSettings settings;
    HeadlessScreen screen;
    RecordRules rules(data, settings, screen);
    OpenDatabaseAt(data.connection, a.database);
    rules.attach();
    data.openTables();
    if (a.sample != 0 && !data.samples.moveToId(a.sample))
        throw CliError(QStringLiteral("la muestra %1 no existe").arg(a.sample));

    // The lines grid's two usual columns: a line of three cells or more is multi-sample.
    ImportSession session(data.connection, text,
                          {{ImportTexts::linesGridNameTitle(), 220}, {QStringLiteral("CANT"), 60}}, c.locale, a.bounds);
    const std::optional<ImportGrid> grid = session.analyse(a.titles);
    if (!session.refusal().isEmpty())
        throw CliError(session.refusal());
    if (!grid)
        throw CliError(ImportTexts::invalidData() + QStringLiteral(": ") + WhyNoTable(text));
    // A sample named on the command line takes a list of names and quantities; a text
    // whose lines carry more values is another sample's table, or no table at all.
    if (grid->multiSample && a.sample != 0)
        throw CliError(QStringLiteral("con --sample se pega una lista de nombres y cantidades, pero hay líneas con "
                                      "%1 columnas de valores (formato multimuestra); no se ha escrito nada.")
                           .arg(grid->columnCount() - ImportGrid::FirstValueColumn));

    c.out << (grid->multiSample ? QStringLiteral("Multimuestra: %1 muestras").arg(grid->columnCount() - ImportGrid::FirstValueColumn)
                                : QStringLiteral("Muestra simple"))
          << '\n';
    if (grid->hasCampaignRow)
        c.out << (grid->multiSample ? ImportTexts::campaignRowOfSamples(grid->campaignRow())
                                    : ImportTexts::campaignRowOfCurrentSample(grid->campaignRow()))
              << '\n';
    for (int row = grid->firstDataRow(); row < grid->rowCount(); ++row)
        c.out << row << '\t' << grid->cell(row, ImportGrid::StatusColumn) << '\t'
              << ShortText(grid->cell(row, ImportGrid::FoundNameColumn)) << '\t'
              << ShortText(grid->cell(row, ImportGrid::NameColumn)) << '\n';
    const int errors = session.errorCount();
    c.out << "Nombres sin resolver: " << errors << '\n';
    const QList<ImportProblem>& problems = session.problems();
    c.out << "Valores no válidos: " << problems.size() << '\n';
    for (const QString& line : DescribeImportProblems(problems))
        c.out << line << '\n';

    SampleLines lines(data, rules, screen);
    ImportTarget target = a.sample != 0 ? lines.importTarget() : ImportTarget();
    target.newSampleType = a.newSampleType;
    ImportPlan plan = BuildImportPlan(*grid, data.connection, c.locale, target);
    if (!plan.dateReading.isEmpty())
        c.out << plan.dateReading << '\n';
    // Each sample's campaign, and which samples go without a date.
    for (const PlannedSample& sample : plan.samples) {
        if (!sample.campaign.isEmpty())
            c.out << ImportTexts::placeOfSample(sample.gridColumn - ImportGrid::FirstValueColumn + 1) << ": "
                  << ImportTexts::planSampleCampaign(sample.campaign)
                  << (sample.dateless() ? QStringLiteral(", ") + ImportTexts::planSampleNoDate() : QString()) << '\n';
    }
    if (!plan.campaign.isEmpty())
        c.out << ImportTexts::planCampaignOfCurrentSample(plan.campaign) << '\n';
    if (!plan.campaignKept.isEmpty())
        c.out << plan.campaignKept << '\n';
    c.out << "Filas combinadas: " << plan.combined.size() << '\n';
    for (const CombinedLine& combined : plan.combined)
        c.out << combined.text << '\n';
    if (!plan.multiSample) {
        c.out << "Taxones que ya están en la muestra: " << plan.alreadyInSample.size() << '\n';
        for (const LineAlreadyInSample& kept : plan.alreadyInSample)
            c.out << kept.text << '\n';
    }
    const QList<const PlannedSample*> duplicates = plan.duplicateSamples();
    if (plan.multiSample) {
        plan.duplicates = a.duplicates.value_or(DuplicatePolicy::Skip);
        c.out << ImportTexts::duplicatesHeading(DuplicateBasis(plan)) << ' ' << duplicates.size() << '\n';
        for (const PlannedSample* sample : duplicates)
            c.out << DescribeDuplicateSample(plan, *sample) << '\n';
    }

    if (a.strict && errors > 0)
        throw CliError(QStringLiteral("%1 nombres sin resolver (--strict); no se ha escrito nada.").arg(errors));
    if (a.strict && !problems.isEmpty())
        throw CliError(QStringLiteral("%1 valores no válidos (--strict); no se ha escrito nada.").arg(problems.size()));
    if (!grid->multiSample && a.sample == 0)
        throw CliError(QStringLiteral("el texto es de una sola muestra: indique la muestra con --sample ID; "
                                      "no se ha escrito nada."),
                       ExitUsage);

    if (!duplicates.isEmpty() && !a.duplicates)
        throw CliError(QStringLiteral("%1 muestreos ya existen con la misma estación y %2; indique --duplicates skip "
                                      "(omitirlos) o --duplicates create (crearlos de nuevo); no se ha escrito nada.")
                           .arg(duplicates.size())
                           .arg(DuplicateBasis(plan)));

    // The window leaves storing to the next recalculation of the sample on screen; here
    // nothing else would, so the sample's stored results follow its new lines as
    // "Recalcular" would store them, in the lines' own transaction: both or neither.
    plan.storeResults = !plan.multiSample;
    ImportOutcome outcome;
    try {
        outcome = lines.writeImport(plan);
    } catch (const DatabaseError& e) {
        throw CliError(QStringLiteral("error de la base de datos: %1; no se ha escrito nada.").arg(e.message()));
    }
    if (!outcome.written)
        throw CliError(outcome.message);
    c.out << "Estaciones creadas: " << outcome.stationsCreated << '\n';
    c.out << "Muestras creadas: " << outcome.samplesCreated << '\n';
    if (outcome.samplesSkipped > 0)
        c.out << "Muestras omitidas (ya existían): " << outcome.samplesSkipped << '\n';
    c.out << "Líneas añadidas: " << outcome.linesAdded << '\n';
    return ExitOk;
}
