/*
 * Pairs each compiled-in reference CSV with the table it fills and with the header names of its
 * columns. It then reads a CSV's rows into value lists in the table's column order. The mapping
 * list is rebuilt on every call. ReferenceTables keeps that order, and ReadReferenceRows finds the
 * header names by the resource name.
 */
#include "store/ReferenceData.h"

#include "store/CsvReader.h"
#include "store/DatabaseError.h"

#include <QFile>

namespace {

struct Mapping {
    ReferenceTable table;
    QStringList csvColumns; // the header names in the CSV, one per table column
};

std::vector<Mapping> mappings()
{
    const QStringList flags = {QStringLiteral("EsColector"), QStringLiteral("EsDepredador"), QStringLiteral("EsFijador"),
                               QStringLiteral("EsFiltrador"), QStringLiteral("EsRaspador"), QStringLiteral("EsEscalador"),
                               QStringLiteral("EsTriturador"), QStringLiteral("EsTolerant"), QStringLiteral("EsIntolerant"),
                               QStringLiteral("EsEPT")};
    QStringList taxa = {QStringLiteral("ID"), QStringLiteral("Nombre"), QStringLiteral("NombreOrden"),
                        QStringLiteral("IDOrden"), QStringLiteral("NomTot")};
    taxa << flags << QStringLiteral("IMEERA_ABI") << QStringLiteral("NomCompuesto");
    // The CSV list is copied before the last column is added, so the table and CSV names differ
    // only there: the table's Fuente is read from the CSV's source column.
    QStringList taxaCsv = taxa;
    taxa << QStringLiteral("Fuente");
    taxaCsv << QStringLiteral("source");
    const QStringList docs = {QStringLiteral("ID"), QStringLiteral("SectionName"), QStringLiteral("FileURL"),
                              QStringLiteral("ThumbnailFileName"), QStringLiteral("Notes")};
    // Each entry pairs a table's column list with the CSV header names at the same positions. For
    // the name conversions, the table's Nota is read from a header spelled nota.
    return {
        {{QStringLiteral("taxa.csv"), QStringLiteral("Tbl_Taxones"), taxa}, taxaCsv},
        {{QStringLiteral("countries.csv"), QStringLiteral("Dic_Paises"), {QStringLiteral("Nombre")}}, {QStringLiteral("Nombre")}},
        {{QStringLiteral("name_conversions.csv"), QStringLiteral("Tbl_ConvNombres"),
          {QStringLiteral("Nombre"), QStringLiteral("NombreTransformado"), QStringLiteral("Nota")}},
         {QStringLiteral("Nombre"), QStringLiteral("NombreTransformado"), QStringLiteral("nota")}},
        {{QStringLiteral("docs.csv"), QStringLiteral("Tbl_Docs"), docs}, docs},
    };
}

} // namespace

std::vector<ReferenceTable> ReferenceTables()
{
    std::vector<ReferenceTable> tables;
    for (const Mapping& m : mappings())
        tables.push_back(m.table);
    return tables;
}

std::vector<QVariantList> ReadReferenceRows(const ReferenceTable& table)
{
    QStringList csvColumns;
    for (const Mapping& m : mappings())
        if (m.table.csv == table.csv)
            csvColumns = m.csvColumns;
    QFile file(QStringLiteral(":/data/") + table.csv);
    // An unknown resource name leaves csvColumns empty, so it fails the same way as a resource
    // that cannot be opened.
    if (csvColumns.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("Faltan los datos de referencia \"%1\".").arg(table.csv));
    const QList<QStringList> rows = ReadCsv(QString::fromUtf8(file.readAll()));
    std::vector<QVariantList> values;
    if (rows.isEmpty())
        return values;
    const QStringList header = rows.first();
    QList<int> positions;
    for (const QString& c : csvColumns) {
        // Header names must match exactly. A missing one stops the whole table instead of filling
        // that column with NULLs.
        const int pos = int(header.indexOf(c));
        if (pos < 0)
            throw DatabaseError(QStringLiteral("Columna \"%1\" ausente en %2.").arg(c, table.csv));
        positions << pos;
    }
    values.reserve(size_t(rows.size()));
    // Row 0 is the header, so reading starts at 1. With the header Nombre,NombreTransformado,nota
    // the positions are 0, 1 and 2. A row with only two cells gets NULL for the third, and a cell
    // of spaces trims to empty and is NULL too.
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList& row = rows.at(r);
        QVariantList v;
        for (int p : positions) {
            const QString cell = p < row.size() ? row.at(p).trimmed() : QString();
            v << (cell.isEmpty() ? QVariant() : QVariant(cell));
        }
        values.push_back(v);
    }
    return values;
}
