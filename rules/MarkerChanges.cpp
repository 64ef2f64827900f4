#include "rules/MarkerChanges.h"

#include <QList>

namespace {

struct DrawnColumns {
    QString table;
    QStringList columns;
};

// The stored columns a layer's markers are made of. The samples layer reads a view:
// the sample's identifier, code and station, and that station's place.
QList<DrawnColumns> DrawnColumnsOf(const MarkerLayer& layer)
{
    if (&layer == &MarkerLayer::samples())
        return {{QStringLiteral("Tbl_Muestra"), {QStringLiteral("ID"), QStringLiteral("CodMuestra"), QStringLiteral("IDEstacion")}},
                {QStringLiteral("Tbl_Estaciones"), {QStringLiteral("ID"), QStringLiteral("CoordX"), QStringLiteral("CoordY")}}};
    return {{layer.source, {layer.idColumn, layer.labelColumn, layer.xColumn, layer.yColumn}}};
}

} // namespace

bool MarkersShowChangesOf(const MarkerLayer& layer, const ChangedRows& rows)
{
    for (const DrawnColumns& drawn : DrawnColumnsOf(layer)) {
        if (rows.changedAny(drawn.table, drawn.columns))
            return true;
    }
    return false;
}
