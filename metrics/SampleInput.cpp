#include "metrics/SampleInput.h"

#include "metrics/MetricFormat.h"
#include "metrics/ReferenceTaxa.h"
#include "store/Database.h"
#include "store/SqliteStatement.h"

#include <algorithm>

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

QString TaxonColumns()
{
    return QStringLiteral("EsColector, EsDepredador, EsFijador, EsFiltrador, EsRaspador, EsEscalador,"
                          " EsTriturador, EsTolerant, EsIntolerant, EsEPT, IMEERA_ABI");
}

LineTaxon TaxonOfRow(const SqliteStatement& q, int first)
{
    LineTaxon t;
    for (int f = 0; f < 10; ++f) {
        if (q.toBool(first + f))
            t.flags |= 1u << f;
    }
    t.score = q.toDouble(first + 10);
    return t;
}

void AddLineToInput(MetricsInput& in, double c, const LineTaxon& t)
{
    double* const sums[] = {&in.G_Col, &in.G_Dep, &in.G_Fij, &in.G_Fil, &in.G_Ras, &in.G_Esc, &in.G_Tri};
    double* const counts[] = {&in.n_Tol, &in.n_Intol, &in.n_EPT};
    in.quantities.push_back(c);
    in.N += c;
    in.S += 1;
    for (int g = 0; g < 7; ++g) {
        if (t.flags & (1u << g))
            *sums[g] += c;
    }
    for (int f = 0; f < 3; ++f) {
        if (t.flags & (1u << (7 + f)))
            *counts[f] += 1;
    }
    in.ABI += t.score;
    if (t.faultyId && std::find(in.faultyTaxa.begin(), in.faultyTaxa.end(), t.faultyId) == in.faultyTaxa.end())
        in.faultyTaxa.push_back(t.faultyId);
}

MetricsInput SampleInputReader::input(qint64 sampleId, int type)
{
    if (!taxaChecked) {
        faultyTaxa = CheckReferenceTaxa(db).ids;
        taxaChecked = true;
    }
    if (!linesQuery)
        linesQuery = std::make_unique<SqliteStatement>(
            db, QStringLiteral("SELECT Cantidad, ") + TaxonColumns()
                    + QStringLiteral(", IDTaxon FROM Que_MuestraDAT WHERE IDMuestra=? ORDER BY ID"));
    SqliteStatement& q = *linesQuery;
    q.bindInt64(0, sampleId);
    MetricsInput in;
    in.type = type;
    try {
        while (q.next()) {
            LineTaxon taxon = TaxonOfRow(q, 1);
            if (!faultyTaxa.isEmpty() && q.isInteger(12) && faultyTaxa.contains(q.int64(12)))
                taxon.faultyId = q.int64(12);
            AddLineToInput(in, q.toDouble(0), taxon);
        }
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
