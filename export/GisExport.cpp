/*
 * Writes the station layer and, on request, the sample layer through one GisWriter, then has the
 * writer put every file in place together. ExportGisLayers resolves the path and format, sizes the
 * progress total from the stations plus the results rows, and feeds each located feature through a
 * sink lambda that steps the counter before handing the feature to the writer. A stop from the
 * progress sets a flag that is checked after each read and turned into a cancelled outcome; a
 * reader stopped without that flag means the writer failed. GisOutcomeSummary turns the counts
 * into the user's sentence.
 */
#include "export/GisExport.h"

#include "export/GisFeatures.h"
#include "store/Database.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The singular word is used only when n is exactly 1: 0 gives "0 estaciones", 1 gives "1
// estación".
QString Count(qint64 n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
}

} // namespace

QString GisTargetPath(const QString& path)
{
    // A name with any suffix is kept, even an unknown one, so it is rejected below rather than
    // getting ".gpkg" added: "capa" gives "capa.gpkg", while "capa.txt" stays and fails.
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".gpkg") : path;
}

QString GisSamplesPath(const QString& path)
{
    const QFileInfo info(path);
    // completeBaseName drops only the last suffix, so "a.b.shp" gives "a.b-muestras.shp" in the
    // same folder.
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("-muestras.") + info.suffix());
}

GisExportOutcome ExportGisLayers(const Database& db, const QString& givenPath, const GisExportOptions& options,
                                 const ExportProgress& progress)
{
    GisExportOutcome outcome;
    const QString path = GisTargetPath(givenPath);
    const std::optional<GisFormat> format = GisFormatOf(path);
    if (!format) {
        outcome.error = QStringLiteral("formato desconocido \"%1\": use .gpkg, .geojson, .shp o .kml").arg(givenPath);
        return outcome;
    }
    try {
        GisWriter writer(*format);
        ExportCounter counter{progress};
        // The totals are counted only when someone watches, since each count is a query of its
        // own; the station count includes unlocated stations, which never reach the sink.
        if (progress) {
            counter.total = CountStations(db, options.filter);
            if (options.samples)
                counter.total += ExportRows(db, ExportTable::Results, options.filter).count();
        }
        bool stopped = false;
        // Each feature steps the counter first; a stop there sets the flag and refuses the
        // feature, so the reader ends without the writer having failed.
        auto sinkInto = [&](const GisFeature& f) {
            if (!counter.step()) {
                stopped = true;
                return false;
            }
            return writer.add(f);
        };
        // Returning here leaves the writer to its destructor, which closes its datasets and drops
        // its in-memory files, so no target is touched.
        const auto stop = [&outcome] {
            outcome.cancelled = true;
            return outcome;
        };

        if (!writer.beginLayer(path, GisStationLayer())) {
            outcome.error = writer.error();
            return outcome;
        }
        const GisReadCount stations = ReadStationFeatures(db, options.filter, sinkInto);
        // The flag is checked before stations.stopped because a progress stop sets both; only a
        // stop without it comes from writer.add, whose error is then reported.
        if (stopped)
            return stop();
        if (stations.stopped || !writer.endLayer()) {
            outcome.error = writer.error();
            return outcome;
        }
        outcome.stations = stations.located;
        outcome.unlocatedStations = stations.unlocated;

        if (options.samples) {
            // A GeoPackage or KML target takes the second layer into the same file; the other
            // formats write a second file beside the first.
            const QString samplesPath = GisFormatHoldsLayers(*format) ? path : GisSamplesPath(path);
            if (!writer.beginLayer(samplesPath, GisSampleLayer())) {
                outcome.error = writer.error();
                return outcome;
            }
            const GisReadCount samples = ReadSampleFeatures(db, options.filter, sinkInto);
            if (stopped)
                return stop();
            if (samples.stopped || !writer.endLayer()) {
                outcome.error = writer.error();
                return outcome;
            }
            outcome.samples = samples.located;
            outcome.unlocatedSamples = samples.unlocated;
        }
        // Completing the files (a GeoPackage's spatial index) reports nothing until it is
        // done; a stop asked for meanwhile still leaves every target as it was.
        if (progress && !progress(counter.total, counter.total))
            return stop();
        // A false from counter.finish makes commit return false with its error text cleared, which
        // is how an empty error below is told apart from a failure.
        if (!writer.commit(&outcome.files, [&] { return counter.finish(); })) {
            if (writer.error().isEmpty())
                return stop();
            outcome.error = writer.error();
            return outcome;
        }
    } catch (const DatabaseError& e) {
        // Any count or read above, including the results row count, can raise this.
        outcome.error = QStringLiteral("error de la base de datos: %1").arg(e.message());
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

QString GisOutcomeSummary(const GisExportOutcome& outcome, bool samples)
{
    // With stations 1, samples 0 and 3 unlocated samples this gives "1 estación, 0 muestras; 3
    // muestras sin coordenadas no incluidas".
    QString text = Count(outcome.stations, "estación", "estaciones");
    if (samples)
        text += QStringLiteral(", ") + Count(outcome.samples, "muestra", "muestras");
    QStringList left;
    // Unlocated groups are listed only when non-zero, and the sample group only when the samples
    // layer was asked for.
    if (outcome.unlocatedStations)
        left << Count(outcome.unlocatedStations, "estación sin coordenadas no incluida",
                      "estaciones sin coordenadas no incluidas");
    if (samples && outcome.unlocatedSamples)
        left << Count(outcome.unlocatedSamples, "muestra sin coordenadas no incluida",
                      "muestras sin coordenadas no incluidas");
    if (!left.isEmpty())
        text += QStringLiteral("; ") + left.join(QStringLiteral(", "));
    return text;
}
