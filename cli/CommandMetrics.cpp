// hidroval-cli metrics DATABASE SAMPLE_ID: the metrics and index of one sample as
// JSON, computed as the results panel shows them; nothing is stored. Reference taxa
// with a faulty score or flag are named on standard error; a sample holding one is
// not computed ("stopped" says why) and the exit code is 1.
#include "cli/CliCommands.h"

#include "metrics/CalcMetrics.h"
#include "metrics/ReferenceTaxa.h"
#include "store/Database.h"
#include "store/SampleStore.h"

#include <charconv>
#include <cmath>

namespace {

QString JsonString(const QString& s)
{
    QString r = QStringLiteral("\"");
    for (QChar ch : s) {
        switch (ch.unicode()) {
        case '"': r += QStringLiteral("\\\""); break;
        case '\\': r += QStringLiteral("\\\\"); break;
        case '\n': r += QStringLiteral("\\n"); break;
        case '\r': r += QStringLiteral("\\r"); break;
        case '\t': r += QStringLiteral("\\t"); break;
        default:
            if (ch.unicode() < 0x20)
                r += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
            else
                r += ch;
        }
    }
    return r + QLatin1Char('"');
}

// The shortest text that reads back as the same double; null for no value.
QString JsonNumber(double v)
{
    // JSON has no form for NaN or infinity, and NoDataValue marks a missing result, so each of
    // these is written as null.
    if (v == NoDataValue || !std::isfinite(v))
        return QStringLiteral("null");
    char buffer[64];
    // std::to_chars without a format gives the shortest round-trip text, so 0.1 prints as "0.1".
    // The 64-byte buffer is more than any double needs.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    return QString::fromLatin1(buffer, int(end - buffer));
}

} // namespace

// Takes exactly the database and a sample id. It reports faulty reference taxa, loads the sample,
// computes it as the results panel does and writes the JSON by hand. When the computation involved
// faulty taxa, it still prints the JSON and then exits with ExitFailure.
int RunMetrics(CliContext& c)
{
    if (c.args.size() != 2)
        throw CliError(QStringLiteral("se esperan dos argumentos, la base de datos y el identificador de la muestra"),
                       ExitUsage);
    const qint64 id = ParseSampleId(c.args.at(1));
    const std::unique_ptr<Database> db = OpenHidrovalDatabase(c.args.at(0));
    // Faulty taxa are reported before the sample is looked up, so they are listed even when the id
    // does not exist.
    ReportFaultyTaxa(c, *db);

    const std::optional<Sample> sample = SampleStore(*db).byId(id);
    if (!sample)
        throw CliError(QStringLiteral("la muestra %1 no existe en \"%2\"").arg(id).arg(c.args.at(0)));
    // A missing station or a null campaign becomes an empty QVariant, so CalcMetrics never
    // receives 0 or an empty string as if they were real values.
    const SampleFields fields{sample->id,
                              sample->stationId ? QVariant(*sample->stationId) : QVariant(),
                              sample->date, sample->quantificationType,
                              sample->campaign.isNull() ? QVariant() : QVariant(sample->campaign)};

    CalcMetricsOptions options;
    options.locale = c.locale;
    const CalcMetricsOutcome o = CalcMetrics(*db, fields, options);
    // A result of 0 means the sample could not be computed at all. That case exits with errorText
    // and prints no JSON.
    if (o.result == 0)
        throw CliError(QStringLiteral("la muestra %1 no se pudo calcular: %2").arg(id).arg(o.errorText));

    QStringList lines;
    lines << QStringLiteral("  \"sample\": %1").arg(id);
    lines << QStringLiteral("  \"code\": %1")
                 .arg(o.sampleCodeText.isEmpty() ? QStringLiteral("null") : JsonString(o.sampleCodeText));
    bool typeIsNumber = false;
    // The quantification type is written as a number when its text is an integer, so "3" becomes
    // 3, and otherwise as a string, for example "X".
    const int type = fields.type.toString().toInt(&typeIsNumber);
    lines << QStringLiteral("  \"quantification\": %1")
                 .arg(fields.type.isNull() ? QStringLiteral("null")
                                           : typeIsNumber ? QString::number(type) : JsonString(fields.type.toString()));
    QStringList metrics;
    // One key per metric row, in MetricRows order, named by its result field.
    for (int r = 0; r < MetricRowCount; ++r)
        metrics << QStringLiteral("    %1: %2").arg(JsonString(MetricRows()[size_t(r)].resultField),
                                                    JsonNumber(o.shown[size_t(r)]));
    lines << QStringLiteral("  \"metrics\": {\n") + metrics.join(QStringLiteral(",\n")) + QStringLiteral("\n  }");
    lines << QStringLiteral("  \"variant\": %1")
                 .arg(o.variant ? JsonString(VegetationLetter(*o.variant)) : QStringLiteral("null"));
    // The index is written only when it was reached, and otherwise passes NoDataValue, which
    // JsonNumber turns into null.
    lines << QStringLiteral("  \"index\": %1").arg(JsonNumber(o.indexReached() ? *o.index : NoDataValue));
    // A negative quality class means there is no class, and it is written as null.
    lines << QStringLiteral("  \"class\": %1")
                 .arg(o.qualityClass >= 0 ? JsonString(IndexClassWord(o.qualityClass)) : QStringLiteral("null"));
    QStringList warnings;
    for (MetricsWarning w : o.warnings)
        warnings << JsonString(WarningText(w));
    lines << QStringLiteral("  \"warnings\": [") + warnings.join(QStringLiteral(", ")) + QLatin1Char(']');
    lines << QStringLiteral("  \"stopped\": %1")
                 .arg(o.stopped() ? JsonString(o.shownWarningText()) : QStringLiteral("null"));
    c.out << "{\n" << lines.join(QStringLiteral(",\n")) << "\n}\n";
    // The JSON has already been printed with "stopped" filled in, so standard output stays
    // readable while the exit code marks the failure.
    if (!o.faultyTaxa.empty()) {
        c.err << "La muestra " << id << " no se ha calculado: tiene taxones con datos de referencia erróneos ("
              << SampleIdList(o.faultyTaxa) << ")\n";
        return ExitFailure;
    }
    return ExitOk;
}
