#include "rules/PlannedSamplesWriter.h"

#include "metrics/CalcMetrics.h"
#include "metrics/SampleInput.h"
#include "store/Database.h"
#include "store/QueryHelpers.h"
#include "store/SchemaUpgrade.h"
#include "store/SqliteStatement.h"
#include "store/StationStore.h"

#include <algorithm>

PlannedSamplesWriter::PlannedSamplesWriter(const Database& db, int newSampleType)
    : db(db), newSampleType(newSampleType),
      pastedTextColumn(TableHasColumn(db, QStringLiteral("Tbl_MuestraDat"), QStringLiteral("TextoOriginal")))
{
}

PlannedSamplesWriter::~PlannedSamplesWriter() = default;

ImportWriter PlannedSamplesWriter::importWriter()
{
    ImportWriter w;
    w.createStation = [this](const PlannedStation& s) { return createStation(s); };
    w.createSample = [this](int station, const std::optional<QDate>& date, const QString& campaign) {
        return createSample(station, date, campaign);
    };
    w.addLine = [this](int sample, const PlannedLine& line) { return addLine(sample, line); };
    w.computeAndStoreResults = [this](int sample) { computeAndStoreResults(sample); };
    return w;
}

int PlannedSamplesWriter::createStation(const PlannedStation& station)
{
    if (lastStationId < 0) {
        // A deleted station's samples keep its identifier: a new station never takes
        // one that samples still carry. Only this writer adds rows from here on, so the
        // largest identifier grows with each station it creates.
        lastStationId = StationStore(db).nextFreeId() - 1;
        // The numbers of a new station start at 0, as the station's insert rule sets them.
        insertStation = std::make_unique<SqliteStatement>(
            db, QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, CoordX, CoordY, Altitud, TipoFormVegetal)"
                               " VALUES (?,?,?,0.0,0.0,0.0,?)"));
    }
    const int id = lastStationId + 1;
    SqliteStatement& q = *insertStation;
    q.bindInt64(0, id);
    q.bindText(1, station.code);
    q.bindText(2, station.name);
    q.bindText(3, station.vegetation);
    q.run();
    lastStationId = id;
    return id;
}

int PlannedSamplesWriter::createSample(int stationId, const std::optional<QDate>& date, const QString& campaign)
{
    if (lastSampleId < 0) {
        lastSampleId = MaxIdOf(db, QStringLiteral("Tbl_Muestra"));
        // The results stay empty until the sample is computed.
        insertSample = std::make_unique<SqliteStatement>(
            db, QStringLiteral("INSERT INTO Tbl_Muestra (ID, Fecha, IDEstacion, TipoCuantificacion, Campana)"
                               " VALUES (?,?,?,?,?)"));
    }
    const int id = lastSampleId + 1;
    SqliteStatement& q = *insertSample;
    q.bindInt64(0, id);
    // A sample placed in time by its campaign alone has no date; one with neither is
    // given today's, as a sample created by hand.
    if (date)
        q.bindText(1, date->toString(Qt::ISODate));
    else if (!campaign.isEmpty())
        q.bindNull(1);
    else
        q.bindText(1, QDate::currentDate().toString(Qt::ISODate));
    q.bindInt64(2, stationId);
    q.bindInt64(3, newSampleType);
    if (campaign.isEmpty())
        q.bindNull(4);
    else
        q.bindText(4, campaign);
    q.run();
    lastSampleId = id;
    return id;
}

bool PlannedSamplesWriter::addLine(int sampleId, const PlannedLine& line)
{
    if (sampleId != sampleOfTaxa) {
        sampleOfTaxa = sampleId;
        taxaOfSample.clear();
    }
    // The first line of a taxon wins, as when the taxon is added by hand.
    if (taxaOfSample.contains(line.taxonId))
        return false;
    taxaOfSample.insert(line.taxonId);
    if (lastLineId < 0) {
        lastLineId = MaxIdOf(db, QStringLiteral("Tbl_MuestraDat"));
        insertLine = std::make_unique<SqliteStatement>(
            db, pastedTextColumn ? QStringLiteral("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad,"
                                                  " Observaciones, TextoOriginal) VALUES (?,?,?,?,?,?)")
                                 : QStringLiteral("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad,"
                                                  " Observaciones) VALUES (?,?,?,?,?)"));
    }
    const int id = lastLineId + 1;
    SqliteStatement& q = *insertLine;
    q.bindInt64(0, id);
    q.bindInt64(1, sampleId);
    q.bindInt64(2, line.taxonId);
    q.bindDouble(3, line.quantity);
    // The remark column holds 255 characters; names joined from several rows may be longer.
    if (line.originalName.isEmpty())
        q.bindNull(4);
    else
        q.bindText(4, line.originalName.left(255));
    if (pastedTextColumn) {
        if (line.pastedText.isEmpty())
            q.bindNull(5);
        else
            q.bindText(5, line.pastedText);
    }
    q.run();
    lastLineId = id;
    return true;
}

void PlannedSamplesWriter::computeAndStoreResults(int sampleId)
{
    if (!readSample) {
        readSample = std::make_unique<SqliteStatement>(
            db, QStringLiteral("SELECT IDEstacion, Fecha, TipoCuantificacion, Campana FROM Tbl_Muestra WHERE ID=?"));
        inputs = std::make_unique<SampleInputReader>(db);
        results = std::make_unique<SampleResultWriter>(db);
    }
    SqliteStatement& q = *readSample;
    q.bindInt64(0, sampleId);
    if (!q.next()) {
        q.reset();
        throw DatabaseError(QStringLiteral("No se encuentra la muestra %1.").arg(sampleId));
    }
    const SampleFields fields{QVariant(sampleId), q.value(0), q.value(1), q.value(2), q.value(3)};
    q.reset();
    // The sample is computed as "Recalcular" computes it in edit state with storing:
    // its code, its results and the picture of its index class; nothing is shown.
    CalcMetricsOptions options;
    options.storeResults = true;
    options.editing = true;
    last = CalcMetrics(*inputs, fields, options);
    lastComputed = sampleId;
    results->write(sampleId, last);
}
