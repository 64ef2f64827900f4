#include "metrics/SampleInput.h"

#include "metrics/MetricFormat.h"
#include "metrics/SqliteStatement.h"
#include "store/Database.h"

QString MetricsSource::dateText(const QDate& date, const QLocale& locale)
{
    return SampleDateText(date, locale);
}

SampleInputReader::SampleInputReader(const Database& db) : db(db) {}

SampleInputReader::~SampleInputReader() = default;

StationInfo SampleInputReader::station(qint64 stationId)
{
    if (!stationQuery)
        stationQuery = std::make_unique<SqliteStatement>(
            db, QStringLiteral("SELECT TipoFormVegetal, Codigo FROM Tbl_Estaciones WHERE ID=?"));
    SqliteStatement& q = *stationQuery;
    q.bindInt64(0, stationId);
    StationInfo s;
    if (q.next()) {
        s.found = true;
        s.vegetation = q.toString(0);
        s.code = q.toString(1);
    }
    q.reset();
    return s;
}

QString MetricsLineColumns()
{
    return QStringLiteral("Cantidad, EsColector, EsDepredador, EsFijador, EsFiltrador, EsRaspador, EsEscalador,"
                          " EsTriturador, EsTolerant, EsIntolerant, EsEPT, IMEERA_ABI");
}

void AddLineToInput(MetricsInput& in, const SqliteStatement& q, int first)
{
    double* const groups[] = {&in.G_Col, &in.G_Dep, &in.G_Fij, &in.G_Fil, &in.G_Ras, &in.G_Esc, &in.G_Tri};
    double* const counts[] = {&in.n_Tol, &in.n_Intol, &in.n_EPT};
    // A NULL quantity or score reads as 0.
    const double c = q.toDouble(first);
    in.quantities.push_back(c);
    in.N += c;
    in.S += 1;
    for (int g = 0; g < 7; ++g) {
        if (q.toBool(first + 1 + g))
            *groups[g] += c;
    }
    for (int f = 0; f < 3; ++f) {
        if (q.toBool(first + 8 + f))
            *counts[f] += 1;
    }
    in.ABI += q.toDouble(first + 11);
}

MetricsInput SampleInputReader::input(qint64 sampleId, int type)
{
    if (!linesQuery)
        linesQuery = std::make_unique<SqliteStatement>(
            db, QStringLiteral("SELECT ") + MetricsLineColumns()
                    + QStringLiteral(" FROM Que_MuestraDAT WHERE IDMuestra=? ORDER BY ID"));
    SqliteStatement& q = *linesQuery;
    q.bindInt64(0, sampleId);
    MetricsInput in;
    in.type = type;
    try {
        while (q.next())
            AddLineToInput(in, q, 0);
    } catch (...) {
        q.reset();
        throw;
    }
    q.reset();
    return in;
}

MetricsInput ReadMetricsInput(const Database& db, qint64 sampleId, int type)
{
    SampleInputReader reader(db);
    return reader.input(sampleId, type);
}
