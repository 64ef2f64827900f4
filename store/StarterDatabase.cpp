#include "store/StarterDatabase.h"

#include "store/CsvReader.h"
#include "store/Database.h"

#include <QSqlQuery>
#include <QFile>
#include <QSqlError>
#include <QStringList>
#include <QUuid>

namespace {

QList<QStringList> readResourceCsv(const QString& name)
{
    QFile file(QStringLiteral(":/data/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("Faltan los datos de referencia \"%1\".").arg(name));
    return ReadCsv(QString::fromUtf8(file.readAll()));
}

// Inserts the CSV rows: csvColumns name the source columns in the header, and the
// values go, in the same order, into tableColumns. An empty cell becomes NULL.
void loadTable(const Database& db, const QString& csv, const QString& table,
               const QStringList& csvColumns, const QStringList& tableColumns)
{
    const QList<QStringList> rows = readResourceCsv(csv);
    if (rows.isEmpty())
        return;
    const QStringList header = rows.first();
    QList<int> positions;
    for (const QString& c : csvColumns) {
        const int pos = int(header.indexOf(c));
        if (pos < 0)
            throw DatabaseError(QStringLiteral("Columna \"%1\" ausente en %2.").arg(c, csv));
        positions << pos;
    }
    QStringList marks;
    for (int i = 0; i < tableColumns.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery q = db.query(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(table, tableColumns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList& row = rows.at(r);
        for (int i = 0; i < positions.size(); ++i) {
            const QString cell = positions[i] < row.size() ? row.at(positions[i]).trimmed() : QString();
            q.bindValue(i, cell.isEmpty() ? QVariant() : QVariant(cell));
        }
        if (!q.exec())
            throw DatabaseError(QStringLiteral("%1, fila %2: %3").arg(csv).arg(r + 1).arg(q.lastError().text()));
    }
}

} // namespace

void CreateStarterDatabase(const QString& path)
{
    InitStoreResources();
    Database::createFile(path);
    Database db(QStringLiteral("hidroval-starter-") + QUuid::createUuid().toString());
    db.openFile(path);
    Transaction transaction(db);
    const QStringList flags = {QStringLiteral("EsColector"), QStringLiteral("EsDepredador"), QStringLiteral("EsFijador"),
                               QStringLiteral("EsFiltrador"), QStringLiteral("EsRaspador"), QStringLiteral("EsEscalador"),
                               QStringLiteral("EsTriturador"), QStringLiteral("EsTolerant"), QStringLiteral("EsIntolerant"),
                               QStringLiteral("EsEPT")};
    QStringList taxaColumns = {QStringLiteral("ID"), QStringLiteral("Nombre"), QStringLiteral("NombreOrden"),
                               QStringLiteral("IDOrden"), QStringLiteral("NomTot")};
    taxaColumns << flags << QStringLiteral("IMEERA_ABI") << QStringLiteral("NomCompuesto");
    QStringList taxaTarget = taxaColumns;
    taxaColumns << QStringLiteral("source");
    taxaTarget << QStringLiteral("Fuente");
    loadTable(db, QStringLiteral("taxa.csv"), QStringLiteral("Tbl_Taxones"), taxaColumns, taxaTarget);
    loadTable(db, QStringLiteral("countries.csv"), QStringLiteral("Dic_Paises"), {QStringLiteral("Nombre")},
              {QStringLiteral("Nombre")});
    loadTable(db, QStringLiteral("name_conversions.csv"), QStringLiteral("Tbl_ConvNombres"),
              {QStringLiteral("Nombre"), QStringLiteral("NombreTransformado"), QStringLiteral("nota")},
              {QStringLiteral("Nombre"), QStringLiteral("NombreTransformado"), QStringLiteral("Nota")});
    const QStringList docs = {QStringLiteral("ID"), QStringLiteral("SectionName"), QStringLiteral("FileURL"),
                              QStringLiteral("ThumbnailFileName"), QStringLiteral("Notes")};
    loadTable(db, QStringLiteral("docs.csv"), QStringLiteral("Tbl_Docs"), docs, docs);
    transaction.commit();
}
