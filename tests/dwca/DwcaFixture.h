/*
 * Sets up, in its constructor, one database that every Darwin Core test can export: stations,
 * samples and lines go in through SQL, then all sample results are computed and the publication
 * metadata stored, in that order. Tests get the target path from archive() and run the export
 * through exportArchive, or pass the database and archive() to ExportDarwinCoreArchive themselves.
 * Each fixture owns its own TestDatabase, so a test can change rows before exporting without
 * touching other tests.
 */
#pragma once
// A small database ready to publish: two stations (one located in Perú, one not
// located in Ecuador), four samples of the four quantification types with their
// results computed, one of them in a campaign and with remarks that hold a tab and a
// line break, lines of families and of groups scored as a whole (Oligochaeta,
// Hydracarina, and a liverwort), one line of quantity 0, one pasted name; and the
// dataset's metadata, complete.
#include "export/DarwinCoreArchive.h"
#include "export/DatasetMetadata.h"
#include "metrics/BatchRecalc.h"
#include "store/PublicationMetadataStore.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QLocale>
#include <QMap>

// The abstract holds a line break, an ampersand and angle brackets, characters that are special in
// XML. The CLI tests write this same map as the metadata file and then expect its title to be the
// one stored.
inline QMap<QString, QString> CompleteMetadata()
{
    using namespace MetadataKey;
    return {{Title, QStringLiteral("Macroinvertebrados de ríos altoandinos")},
            {Abstract, QStringLiteral("Muestras de macroinvertebrados bentónicos.\nSegundo párrafo & <marcas>.")},
            {CreatorGivenName, QStringLiteral("Ana")},
            {CreatorSurname, QStringLiteral("Quispe")},
            {CreatorOrganization, QStringLiteral("Universidad del Altiplano")},
            {CreatorEmail, QStringLiteral("ana@example.org")},
            {Publisher, QStringLiteral("Universidad del Altiplano")},
            {Licence, QStringLiteral("CC-BY-4.0")},
            {Language, QStringLiteral("es")},
            {SamplingMethod, QStringLiteral("Red Surber de 500 µm, tres réplicas por estación.")},
            {CoordinateUncertainty, QStringLiteral("30")}};
}

struct DwcaFixture {
    TestDatabase t;
    // Returns the same path on every call: gbif.zip in the test database's folder. The stop test
    // expects it to be the only zip or hidden file left in that folder.
    QString archive() const { return QDir(t.folder()).filePath(QStringLiteral("gbif.zip")); }

    DwcaFixture()
    {
        Database& db = t.db();
        // Station 1 has every location field filled. Station 2 has its country in lower case and
        // zero coordinates and altitude, and it holds samples 3 and 4.
        db.exec(QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, Pais, Provincia, Localidad, Rio, "
                               "TipoFormVegetal, CoordX, CoordY, Altitud) VALUES (1,'PUNA-01','Río Azul en el puente',"
                               "'Perú','Puno','Puente Azul','Río Azul','P',-70.125,-15.25,4100)"));
        db.exec(QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, Pais, TipoFormVegetal, CoordX, CoordY, Altitud) "
                               "VALUES (2,'YUN-02','Quebrada Honda','ecuador','B',0,0,0)"));
        // The remarks are bound as a parameter because they hold a tab and a CRLF, and the export
        // must carry them through.
        db.exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, Fecha, IDEstacion, Autor, TipoCuantificacion, Campana, Observaciones) "
                               "VALUES (1,'2019-02-15',1,'Quispe, A.',3,'verano 2019',?)"),
                {QStringLiteral("orilla\tizquierda\r\nsegunda línea")});
        // This campaign differs from sample 1's only in case, and the CLI test counts the two as 1
        // campaign.
        db.exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, Fecha, IDEstacion, TipoCuantificacion, Campana) "
                               "VALUES (2,'2019-03-01',1,2,'Verano 2019')"));
        db.exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, Fecha, IDEstacion, TipoCuantificacion) VALUES (3,'2020-01-10',2,0)"));
        db.exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, Fecha, IDEstacion, TipoCuantificacion) VALUES (4,'2020-03-01',2,1)"));
        const struct {
            int id, sample, taxon;
            double quantity;
            const char* pasted;
        } lines[] = {
            {1, 1, 1101, 12.5, "Baetis sp."}, {2, 1, 1912, 3, nullptr}, {3, 1, 2701, 0, nullptr},
            {4, 2, 1101, 60, nullptr},        {5, 2, 1912, 40, nullptr},
            {6, 3, 1101, 1, nullptr},         {7, 3, 331, 1, nullptr},
            {8, 4, 1304, 3, nullptr},         {9, 4, 2401, 5, nullptr},
        };
        for (const auto& l : lines)
            db.exec(QStringLiteral("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad, TextoOriginal) VALUES (?,?,?,?,?)"),
                    {l.id, l.sample, l.taxon, l.quantity, l.pasted ? QVariant(QString::fromUtf8(l.pasted)) : QVariant()});
        // This runs after all lines are inserted, and it uses the Spanish locale.
        RecalcAllSamples(db, QLocale(QLocale::Spanish, QLocale::Spain));
        WritePublicationMetadata(db, CompleteMetadata());
    }

    // An empty path means archive(). Every option but anyway keeps its default.
    DarwinCoreOutcome exportArchive(bool anyway = false, const QString& path = {})
    {
        DarwinCoreOptions options;
        options.anyway = anyway;
        return ExportDarwinCoreArchive(t.db(), path.isEmpty() ? archive() : path, options);
    }
};
