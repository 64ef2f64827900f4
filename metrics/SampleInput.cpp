#include "metrics/SampleInput.h"

#include "store/Database.h"

#include <QSqlError>

namespace {

void Run(QSqlQuery& q)
{
    if (!q.exec()) {
        QString text = q.lastError().databaseText();
        if (text.isEmpty())
            text = q.lastError().text();
        throw DatabaseError(text);
    }
}

} // namespace

SampleInputReader::SampleInputReader(const Database& db) : db(db) {}

StationInfo SampleInputReader::station(qint64 stationId)
{
    if (!stationQuery)
        stationQuery = db.query(QStringLiteral("SELECT TipoFormVegetal, Codigo FROM Tbl_Estaciones WHERE ID=?"));
    QSqlQuery& q = *stationQuery;
    q.bindValue(0, stationId);
    Run(q);
    StationInfo s;
    if (q.next()) {
        s.found = true;
        s.vegetation = q.value(0).isNull() ? QString() : q.value(0).toString();
        s.code = q.value(1).isNull() ? QString() : q.value(1).toString();
    }
    q.finish();
    return s;
}

MetricsInput SampleInputReader::input(qint64 sampleId, int type)
{
    if (!linesQuery)
        linesQuery = db.query(QStringLiteral(
            "SELECT Cantidad, EsColector, EsDepredador, EsFijador, EsFiltrador, EsRaspador, EsEscalador,"
            " EsTriturador, EsTolerant, EsIntolerant, EsEPT, IMEERA_ABI"
            " FROM Que_MuestraDAT WHERE IDMuestra=? ORDER BY ID"));
    QSqlQuery& q = *linesQuery;
    q.bindValue(0, sampleId);
    Run(q);
    MetricsInput in;
    in.type = type;
    double* const groups[] = {&in.G_Col, &in.G_Dep, &in.G_Fij, &in.G_Fil, &in.G_Ras, &in.G_Esc, &in.G_Tri};
    double* const counts[] = {&in.n_Tol, &in.n_Intol, &in.n_EPT};
    while (q.next()) {
        const QVariant quantity = q.value(0);
        const double c = quantity.isNull() ? 0.0 : quantity.toDouble();
        in.quantities.push_back(c);
        in.N += c;
        in.S += 1;
        for (int g = 0; g < 7; ++g) {
            if (q.value(1 + g).toBool())
                *groups[g] += c;
        }
        for (int f = 0; f < 3; ++f) {
            if (q.value(8 + f).toBool())
                *counts[f] += 1;
        }
        const QVariant score = q.value(11);
        in.ABI += score.isNull() ? 0.0 : score.toDouble();
    }
    q.finish();
    return in;
}

MetricsInput ReadMetricsInput(const Database& db, qint64 sampleId, int type)
{
    SampleInputReader reader(db);
    return reader.input(sampleId, type);
}
