/*
 * Seeds the shared test database with four stations and five samples chosen for the GIS tests, and
 * reads any vector file back through GDAL's C API. ReadLayers opens the file read-only and walks
 * every layer and every feature. It turns each feature into a ReadPoint holding its first geometry
 * point and its fields as typed QVariants keyed by field name. An unset or null field becomes a
 * null QVariant, so the tests can tell empty fields from zeros. A file GDAL cannot open yields an
 * empty map.
 */
#include "tests/gis/GisFixture.h"

#include <QDate>

#include <gdal.h>
#include <ogr_api.h>

GisFixture::GisFixture()
{
    Database& db = t.db();
    // Station 2 at 0,0 and station 4 with a NULL longitude are the ones the export leaves out.
    // Station 1's name carries quotes, a comma and accents.
    db.exec(QStringLiteral(
        "INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, Rio, Cuenca, TipoFormVegetal, CoordX, CoordY) VALUES "
        "(1, 'PUNA-01', 'Río \"Grande\", ñandú', 'Grande', 'Bermejo', 'P', -65.25, -22.125),"
        "(2, 'YUN-02', 'Arroyo Los Sosa', 'Los Sosa', 'Salí', 'B', 0, 0),"
        "(3, 'bos-03', 'Quebrada', NULL, NULL, 'B', -64.5, -26.75),"
        "(4, 'SIN-04', 'Sin ubicar', NULL, NULL, 'P', NULL, -23)"));
    // Station 1's latest sample (3, 2021) has no IMEERA value. Sample 5 has neither a station nor
    // a date.
    db.exec(QStringLiteral(
        "INSERT INTO Tbl_Muestra (ID, CodMuestra, Fecha, IDEstacion, Campana, R_Abundancia, R_Riqueza_S, R_ABI,"
        " R_IMEERA_P, R_IMEERA_B) VALUES "
        "(1, 'P1-2019', '2019-05-15', 1, 'otoño 2019', 120.5, 12, 45, 130, NULL),"
        "(2, 'Y2-2020', '2020-01-10', 2, NULL, 3, 1, 2, NULL, 20),"
        "(3, 'P1-2021', '2021-11-30', 1, 'primavera 2021', 0, 0, NULL, NULL, NULL),"
        "(4, 'P1-2020', '2020-03-01', 1, NULL, 80, 9, 30, 50, NULL),"
        "(5, 'SUELTA', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"));
}

QMap<QString, QList<ReadPoint>> ReadLayers(const QString& path)
{
    // GDALAllRegister registers GDAL's drivers, which GDALOpenEx needs before it can recognise any
    // format.
    GDALAllRegister();
    QMap<QString, QList<ReadPoint>> layers;
    // The file is opened as a read-only vector dataset. A null handle means GDAL could not open
    // it.
    GDALDatasetH ds = GDALOpenEx(path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    if (!ds)
        return layers;
    for (int l = 0; l < GDALDatasetGetLayerCount(ds); ++l) {
        OGRLayerH layer = GDALDatasetGetLayer(ds, l);
        // operator[] creates the entry, so a layer with no features still appears as a key.
        QList<ReadPoint>& points = layers[QString::fromUtf8(OGR_L_GetName(layer))];
        // Reading starts from the first feature of the layer.
        OGR_L_ResetReading(layer);
        while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
            ReadPoint p;
            // A feature without a geometry keeps the default 0,0.
            if (OGRGeometryH g = OGR_F_GetGeometryRef(f)) {
                p.x = OGR_G_GetX(g, 0);
                p.y = OGR_G_GetY(g, 0);
            }
            OGRFeatureDefnH defn = OGR_F_GetDefnRef(f);
            for (int i = 0; i < OGR_FD_GetFieldCount(defn); ++i) {
                OGRFieldDefnH field = OGR_FD_GetFieldDefn(defn, i);
                const QString name = QString::fromUtf8(OGR_Fld_GetNameRef(field));
                QVariant value;
                // Unset and null fields both stay as a null QVariant.
                if (OGR_F_IsFieldSetAndNotNull(f, i)) {
                    switch (OGR_Fld_GetType(field)) {
                    // Both integer widths come back as qint64, which ExpectSameValue compares
                    // through toLongLong.
                    case OFTInteger:
                    case OFTInteger64: value = qint64(OGR_F_GetFieldAsInteger64(f, i)); break;
                    case OFTReal: value = OGR_F_GetFieldAsDouble(f, i); break;
                    case OFTDate:
                    case OFTDateTime: {
                        // Only year, month and day are kept; any time part is dropped.
                        int y = 0, m = 0, d = 0, h = 0, min = 0, tz = 0;
                        float s = 0;
                        OGR_F_GetFieldAsDateTimeEx(f, i, &y, &m, &d, &h, &min, &s, &tz);
                        value = QDate(y, m, d);
                        break;
                    }
                    // Other types, including dates stored as text, come back as strings.
                    default: value = QString::fromUtf8(OGR_F_GetFieldAsString(f, i));
                    }
                }
                p.fields.insert(name, value);
            }
            points << p;
            // Each feature from OGR_F_GetNextFeature must be destroyed here, after its values have
            // been copied out.
            OGR_F_Destroy(f);
        }
    }
    // The dataset is closed before returning, because the returned points hold copies only.
    GDALClose(ds);
    return layers;
}
