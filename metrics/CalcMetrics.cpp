#include "metrics/CalcMetrics.h"

#include "metrics/SampleInput.h"
#include "store/SampleRecords.h"
#include "store/Database.h"
#include "store/FieldValues.h"

#include <QMutex>
#include <QMutexLocker>

#include <atomic>

#include <cmath>
#include <exception>

namespace {

// A quantification type that is not a number is a fault of the data, not a missing
// value: it ends the run like any other failure.
struct BadValue : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void Run(MetricsSource& source, const SampleFields& sample, const CalcMetricsOptions& options,
         CalcMetricsOutcome& o)
{
    const bool inEdit = options.editing;
    if (options.storeResults && inEdit)
        o.numericResultsCleared = true;

    // Quantification type.
    const QString typeText = sample.type.isNull() ? QString() : sample.type.toString().trimmed();
    if (typeText.isEmpty()) {
        o.warnings << MetricsWarning::TypeNotSet;
        return;
    }
    bool ok = false;
    const int type = typeText.toInt(&ok);
    if (!ok)
        throw BadValue("El tipo de cuantificación \"" + typeText.toStdString() + "\" no es un número.");
    // Only the four types have a meaning; any other number is as good as none.
    if (type < 0 || type > 3) {
        o.warnings << MetricsWarning::TypeNotSet;
        return;
    }
    if (type < 2)
        o.warnings << MetricsWarning::TypeLimitsMetrics;
    o.quantificationType = type;

    // Station and its vegetation.
    qint64 stationId = -1;
    if (!sample.stationId.isNull()) {
        stationId = sample.stationId.toLongLong(&ok);
        if (!ok)
            throw BadValue("La estación de la muestra no es un número.");
    }
    if (stationId <= 0) {
        o.warnings << MetricsWarning::NoStation;
        return;
    }
    const StationInfo station = source.station(stationId);
    // A deleted station leaves its samples with its identifier: say so, rather than
    // blame a vegetation type the user cannot find.
    if (!station.found) {
        o.warnings << MetricsWarning::StationMissing;
        return;
    }
    const std::optional<VegetationType> vegetation = ParseVegetationType(station.vegetation);
    if (!vegetation) {
        o.warnings << MetricsWarning::NoVegetation;
        return;
    }
    o.variant = *vegetation;
    const QDate date = StoredDate(sample.date);
    const QString campaign = sample.campaign.isNull() ? QString() : sample.campaign.toString().trimmed();
    if (!date.isValid() && campaign.isEmpty()) {
        o.warnings << MetricsWarning::NoDate;
        return;
    }

    // Sample code: station code, "-", the date as shown; a sample known only by its
    // field campaign ("verano 2019") takes the campaign in place of the date.
    o.sampleCodeText = station.code + QLatin1Char('-')
                       + (date.isValid() ? source.dateText(date, options.locale) : campaign);
    if (inEdit)
        o.sampleCode = o.sampleCodeText;

    o.recordChecked = true;

    if (sample.id.isNull())
        return; // no current sample: nothing to read
    const qint64 sampleId = sample.id.toLongLong(&ok);
    if (!ok)
        throw BadValue("El identificador de la muestra no es un número.");

    const MetricsInput input = source.input(sampleId, type);
    // A score or flag that cannot be trusted would give a wrong index without a word:
    // nothing is computed rather than a value that looks sound.
    if (!input.faultyTaxa.empty()) {
        o.faultyTaxa = input.faultyTaxa;
        o.warnings << MetricsWarning::FaultyTaxa;
        return;
    }
    const SampleMetrics m = ComputeSampleMetrics(input, *vegetation);
    o.metrics = m;
    for (int r = 0; r < m.rowsShown; ++r)
        o.shown[size_t(r)] = m[r];
    if (m.stop != MetricsWarning::None) {
        o.warnings << m.stop;
        return;
    }
    if (m.lineWarning != MetricsWarning::None)
        o.warnings << m.lineWarning;

    o.index = m.index;
    if (m.index != NoDataValue)
        o.qualityClass = ClassifyIndex(*vegetation, m.index).classIndex;

    if (options.storeResults && inEdit) {
        o.resultsWritten = true;
        o.results = ResultFieldValues(m);
        // The picture of the class shown, looked up by the variant and index alone.
        o.picture = IndexClassPicture(*vegetation, m.index, options.pictureSize);
    }
}

void Fail(CalcMetricsOutcome& o, const QString& text)
{
    o.result = 0;
    o.errorText = text;
    o.warnings << MetricsWarning::RuntimeError;
}

std::atomic<bool> countingRuns{false};
QMutex runsLock;
QHash<qint64, int> runsBySample;

void CountRun(const SampleFields& sample)
{
    if (!countingRuns.load(std::memory_order_relaxed))
        return;
    const QMutexLocker lock(&runsLock);
    ++runsBySample[sample.id.isNull() ? 0 : sample.id.toLongLong()];
}

} // namespace

void CalcMetricsRuns::startCounting()
{
    const QMutexLocker lock(&runsLock);
    runsBySample.clear();
    countingRuns = true;
}

void CalcMetricsRuns::stopCounting()
{
    countingRuns = false;
}

int CalcMetricsRuns::of(qint64 sampleId)
{
    const QMutexLocker lock(&runsLock);
    return runsBySample.value(sampleId);
}

int CalcMetricsRuns::total()
{
    const QMutexLocker lock(&runsLock);
    int n = 0;
    for (int runs : std::as_const(runsBySample))
        n += runs;
    return n;
}

CalcMetricsOutcome CalcMetrics(MetricsSource& source, const SampleFields& sample, const CalcMetricsOptions& options)
{
    CountRun(sample);
    CalcMetricsOutcome o;
    try {
        Run(source, sample, options, o);
    } catch (const DatabaseError& e) {
        Fail(o, e.message());
    } catch (const std::exception& e) {
        Fail(o, QString::fromStdString(e.what()));
    } catch (...) {
        Fail(o, QString());
    }
    return o;
}

CalcMetricsOutcome CalcMetrics(const Database& db, const SampleFields& sample, const CalcMetricsOptions& options)
{
    SampleInputReader reader(db);
    return CalcMetrics(reader, sample, options);
}

SampleFields SampleFieldsOf(const SampleRecords& samples)
{
    SampleFields f;
    if (!samples.isActive() || samples.isEmpty())
        return f;
    for (auto [field, column] : {std::pair{&f.id, "ID"}, std::pair{&f.stationId, "IDEstacion"}, std::pair{&f.date, "Fecha"},
                                 std::pair{&f.type, "TipoCuantificacion"}, std::pair{&f.campaign, "Campana"}}) {
        const QString name = QString::fromLatin1(column);
        if (samples.hasField(name))
            *field = samples.fieldValue(name);
    }
    return f;
}

void ApplyCalcMetricsOutcome(SampleRecords& samples, const CalcMetricsOutcome& o)
{
    const QStringList& names = ResultFieldNames();
    if (o.numericResultsCleared) {
        for (const QString& name : names)
            samples.setFieldValue(name, QVariant());
    }
    if (o.sampleCode) {
        samples.setFieldValue(QStringLiteral("CodMuestra"), *o.sampleCode);
        for (const QString& column : samples.resultColumns())
            samples.setFieldValue(column, QVariant());
    }
    if (o.resultsWritten) {
        for (int i = 0; i < ResultFieldCount; ++i) {
            const double v = o.results[size_t(i)];
            // A sum that overflowed is no result: the field is cleared like one without data.
            samples.setFieldValue(names[i], v == NoDataValue || !std::isfinite(v) ? QVariant() : QVariant(v));
        }
        samples.setFieldValue(QStringLiteral("R_GraphResult"), IndexPictureStore(samples.database()).referenceTo(o.picture));
    }
}

void ApplyOutcomeToRecord(SampleRecords& samples, CalcMetricsOutcome& o)
{
    try {
        ApplyCalcMetricsOutcome(samples, o);
    } catch (const DatabaseError& e) {
        Fail(o, e.message());
    } catch (const std::exception& e) {
        Fail(o, QString::fromStdString(e.what()));
    }
}

CalcMetricsOutcome CalcMetricsOnRecord(SampleRecords& samples, bool storeResults, const QLocale& locale, QSize pictureSize)
{
    CalcMetricsOptions options;
    options.storeResults = storeResults;
    options.editing = samples.state() == RecordState::Edit;
    options.locale = locale;
    options.pictureSize = pictureSize;
    CalcMetricsOutcome o = CalcMetrics(samples.database(), SampleFieldsOf(samples), options);
    if (options.editing)
        ApplyOutcomeToRecord(samples, o);
    return o;
}

SampleResultWriter::SampleResultWriter(const Database& db)
    : updates(db, ResultFieldNames()), pictures(db), anyShape(db)
{
}

SampleResultWriter::~SampleResultWriter() = default;

void SampleResultWriter::write(qint64 sampleId, const CalcMetricsOutcome& o)
{
    if (o.sampleCode && (!o.resultsWritten || updates.hasPictureColumn())) {
        // Every numeric result (or NULL), CodMuestra, every other "R_" field cleared
        // but R_GraphResult, which holds the picture when results are written.
        std::array<std::optional<double>, ResultFieldCount> numbers;
        if (o.resultsWritten) {
            for (int i = 0; i < ResultFieldCount; ++i) {
                const double v = o.results[size_t(i)];
                // An overflow (quantities near the largest double) is no result to keep.
                if (v != NoDataValue && std::isfinite(v))
                    numbers[size_t(i)] = v;
            }
        }
        const QByteArray picture = o.resultsWritten ? pictures.referenceTo(o.picture) : QByteArray();
        updates.writeCodeAndResults(sampleId, *o.sampleCode, numbers, picture);
        return;
    }
    if (o.numericResultsCleared && !o.sampleCode && !o.resultsWritten) {
        updates.clearNumbers(sampleId);
        return;
    }
    writeAnyShape(sampleId, o);
}

void SampleResultWriter::writeAnyShape(qint64 sampleId, const CalcMetricsOutcome& o)
{
    // Later assignments of a column replace earlier ones, as in the record buffer.
    QStringList columns;
    QVariantList values;
    auto set = [&](const QString& column, const QVariant& value) {
        const int at = columns.indexOf(column);
        if (at >= 0) {
            values[at] = value;
        } else {
            columns << column;
            values << value;
        }
    };
    const QStringList& names = ResultFieldNames();
    if (o.numericResultsCleared) {
        for (const QString& name : names)
            set(name, QVariant());
    }
    if (o.sampleCode) {
        set(QStringLiteral("CodMuestra"), *o.sampleCode);
        for (const QString& name : updates.resultColumns())
            set(name, QVariant());
    }
    if (o.resultsWritten) {
        for (int i = 0; i < ResultFieldCount; ++i) {
            const double v = o.results[size_t(i)];
            set(names[i], v == NoDataValue || !std::isfinite(v) ? QVariant() : QVariant(v));
        }
        set(QStringLiteral("R_GraphResult"), pictures.referenceTo(o.picture));
    }
    if (columns.isEmpty())
        return;

    anyShape.write(sampleId, columns, values);
}
