/*
 * Defines each layer's field list once, as a function-local static, so the writer and the feature
 * readers agree on each field's position. A field has the name used by GeoPackage, GeoJSON and
 * KML, a short name for Shapefiles, a kind and, for text, a width. The sample layer's metric
 * fields come from MetricRows, and both layers end with the same three index fields.
 */
#include "export/GisLayers.h"

#include "metrics/SampleMetrics.h"

#include <QHash>

namespace {

// Short names of the metrics whose stored field name is longer than a dBASE field
// name may be; the others keep theirs.
QString ShapefileMetricName(const QString& name)
{
    // A listed name maps to its short form, so "Depredadores" (12 characters) gives "Depredad";
    // any name not listed is returned unchanged and must already fit a dBASE field name.
    static const QHash<QString, QString> shortNames = {
        {QStringLiteral("Depredadores"), QStringLiteral("Depredad")},
        {QStringLiteral("Trituradores"), QStringLiteral("Triturad")},
        {QStringLiteral("Filtradores"), QStringLiteral("Filtrad")},
        {QStringLiteral("TaxaTolerantes"), QStringLiteral("TaxaToler")},
        {QStringLiteral("TaxaIntolerantes"), QStringLiteral("TaxaIntol")},
        {QStringLiteral("DivShannon_H"), QStringLiteral("DivShannon")},
        {QStringLiteral("DivMargalef"), QStringLiteral("DivMargal")},
        {QStringLiteral("Equitatividad_J"), QStringLiteral("Equitat_J")},
    };
    return shortNames.value(name, name);
}

QList<GisFieldInfo> IndexFields()
{
    // Real fields carry no width; the text widths are applied only to a Shapefile's table.
    return {
        {QStringLiteral("Indice"), QStringLiteral("Indice"), GisFieldKind::Text, 8},
        {QStringLiteral("ValorIndice"), QStringLiteral("ValorInd"), GisFieldKind::Real},
        {QStringLiteral("ClaseIndice"), QStringLiteral("ClaseInd"), GisFieldKind::Text, 10},
    };
}

} // namespace

const GisLayerInfo& GisStationLayer()
{
    // The index fields come last, matching AppendIndex, which adds them after a station's other
    // values.
    static const GisLayerInfo layer{
        QStringLiteral("estaciones"),
        QList<GisFieldInfo>{
            {QStringLiteral("CodigoEstacion"), QStringLiteral("CodEstac"), GisFieldKind::Text, 15},
            {QStringLiteral("NombreEstacion"), QStringLiteral("NomEstac"), GisFieldKind::Text, 254},
            {QStringLiteral("Rio"), QStringLiteral("Rio"), GisFieldKind::Text, 100},
            {QStringLiteral("Cuenca"), QStringLiteral("Cuenca"), GisFieldKind::Text, 100},
            {QStringLiteral("TipoFormVegetal"), QStringLiteral("TipoVeg"), GisFieldKind::Text, 1},
            {QStringLiteral("CodMuestra"), QStringLiteral("CodMuestra"), GisFieldKind::Text, 50},
            {QStringLiteral("Fecha"), QStringLiteral("Fecha"), GisFieldKind::Date},
        } + IndexFields()};
    return layer;
}

const GisLayerInfo& GisSampleLayer()
{
    // Built by a lambda because the metric fields come from MetricRows and are known only at run
    // time.
    static const GisLayerInfo layer = [] {
        GisLayerInfo l{QStringLiteral("muestras"),
                       {
                           {QStringLiteral("IDMuestra"), QStringLiteral("IDMuestra"), GisFieldKind::Integer},
                           {QStringLiteral("CodMuestra"), QStringLiteral("CodMuestra"), GisFieldKind::Text, 50},
                           {QStringLiteral("CodigoEstacion"), QStringLiteral("CodEstac"), GisFieldKind::Text, 15},
                           {QStringLiteral("Campana"), QStringLiteral("Campana"), GisFieldKind::Text, 100},
                           {QStringLiteral("Fecha"), QStringLiteral("Fecha"), GisFieldKind::Date},
                       }};
        for (const MetricRowInfo& row : MetricRows()) {
            // The first two characters of the stored field are dropped, giving the same names the
            // results export uses for its metric columns.
            const QString name = row.resultField.mid(2);
            l.fields.append({name, ShapefileMetricName(name), GisFieldKind::Real});
        }
        l.fields += IndexFields();
        // The station layer keeps the default of 0, its station code, as its placemark label.
        l.labelField = 1; // CodMuestra
        return l;
    }();
    return layer;
}
