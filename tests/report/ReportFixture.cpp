/*
 * Fills the test database the report tests work on. The constructor adds station 7 with three PNG
 * map pictures and 200 extra taxa with IDs 50001 to 50200. addSample then adds a sample of that
 * station under the next free ID, with optional stored results and with lines that point at the
 * first N extra taxa. ItemsWithRole and ItemWithRole find the laid-out items of a page by exact
 * role. A sample with more than 200 lines would name taxa that the constructor never added.
 */
#include "tests/report/ReportFixture.h"

#include "metrics/IndexClass.h"
#include "metrics/StoredIndexPicture.h"

#include <QBuffer>

ReportFixture::ReportFixture()
{
    // Every sample the fixture adds refers to station 7. The three ? fill the three image columns
    // in order, each with a different solid colour, so the three map items can be told apart.
    db().exec(QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, Pais, Provincia, Localidad, Cuenca, Rio, CoordX, "
                             "CoordY, Altitud, TipoFormVegetal, ImgMapaSituacion, ImgMapaEmplazamiento, ImgOrtoEmplazamiento) "
                             "VALUES (7, 'PUNA-01', 'Río Grande en Tres Cruces', 'Argentina', 'Jujuy', 'Tres Cruces', 'Pozuelos', "
                             "'Grande', -65.5876543, -22.9123456, 3950.5, 'P', ?, ?, ?)"),
              {mapPicture(QColor(200, 230, 200)), mapPicture(QColor(200, 200, 240)), mapPicture(QColor(120, 110, 90))});
    // Extra taxa, so that a sample can hold 150 different ones.
    db().beginTransaction();
    // NomCompuesto pads the number to three digits ("Orden - Taxón 001"), so text order and
    // numeric order agree for 1 to 200. The layout tests rely on this when they expect names in
    // this order. The transaction commits all 200 inserts at once.
    for (int i = 1; i <= 200; ++i)
        db().exec(QStringLiteral("INSERT INTO Tbl_Taxones (ID, Nombre, NomTot, NomCompuesto) VALUES (?, ?, ?, ?)"),
                  {50000 + i, QStringLiteral("Taxón %1").arg(i), QStringLiteral("Taxón %1").arg(i),
                   QStringLiteral("Orden - Taxón %1").arg(i, 3, 10, QLatin1Char('0'))});
    db().commit();
}

// Encodes a 200×200 image of one colour as PNG bytes in memory, in the form the image columns of
// the station store.
QByteArray ReportFixture::mapPicture(QColor colour)
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

qint64 ReportFixture::addSample(int lines, bool withResults, const QString& code)
{
    // One past the highest ID, or 1 on an empty table, so samples are numbered 1, 2, 3 in the
    // order they are added. A code left empty becomes "PUNA-01-<id>".
    QSqlQuery next = db().exec(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM Tbl_Muestra"));
    next.next();
    const qint64 sample = next.value(0).toLongLong();
    db().exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, CodMuestra, Fecha, IDEstacion, Autor, Observaciones, TipoCuantificacion) "
                             "VALUES (?, ?, '2019-04-15', 7, 'G. Rodríguez', 'Aguas claras', 3)"),
              {sample, code.isEmpty() ? QStringLiteral("PUNA-01-%1").arg(sample) : code});
    // These are the values the layout tests check once formatted. For example, R_Colectores 91.675
    // prints as "91,68" and R_Fijadores 0 as "0,00".
    if (withResults) {
        db().exec(QStringLiteral("UPDATE Tbl_Muestra SET R_Abundancia=1234.5, R_Riqueza_S=14, R_Colectores=91.675, "
                                 "R_Depredadores=2.375, R_Fijadores=0, R_Filtradores=5.2, R_Raspadores=0.15, R_Trepadores=0.1, "
                                 "R_Trituradores=0.59, R_TaxaTolerantes=14.29, R_TaxaIntolerantes=2, R_TaxaEPT=6, R_ABI=72, "
                                 "R_DivShannon_H=1.3449, R_DivMargalef=2, R_Equitatividad_J=0.51, R_IMEERA_P=74, "
                                 "R_GraphResult=? WHERE ID=?"),
                  // Stored as the program stores it: one shared picture, referred to.
                  {IndexPictureStore(db()).referenceTo(IndexClassPicture(VegetationType::Paramo, 74)), sample});
    }
    db().beginTransaction();
    // Line IDs continue from the highest in the whole table, so the lines of several samples in
    // one fixture never share an ID.
    QSqlQuery maxLine = db().exec(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM Tbl_MuestraDat"));
    maxLine.next();
    qint64 line = maxLine.value(0).toLongLong();
    // Line i names taxon 50000+i with quantity i+0.5, so three lines give 1.5, 2.5 and 3.5 for
    // taxa 50001 to 50003.
    for (int i = 1; i <= lines; ++i)
        db().exec(QStringLiteral("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (?, ?, ?, ?)"),
                  {++line, sample, 50000 + i, i + 0.5});
    db().commit();
    return sample;
}

// Keeps every item whose role equals the given one exactly, in page order, so columns and rows can
// be checked by position in the list.
QList<LayoutItem> ItemsWithRole(const LayoutPage& page, const QString& role)
{
    QList<LayoutItem> out;
    for (const LayoutItem& item : page.items)
        if (item.role == role)
            out.append(item);
    return out;
}

// Returns the first match as a pointer into page.items, which stays valid only as long as the page
// does. Returns nullptr when no item has the role.
const LayoutItem* ItemWithRole(const LayoutPage& page, const QString& role)
{
    for (const LayoutItem& item : page.items)
        if (item.role == role)
            return &item;
    return nullptr;
}
