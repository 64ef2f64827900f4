#include "rules/MainData.h"

#include "rules/EditNames.h"
#include "store/SchemaUpgrade.h"

MainData::MainData()
    : connection(QStringLiteral("hidroval-main")),
      TabEstacions(connection, QStringLiteral("Tbl_Estaciones")),
      TabMostra(connection, QStringLiteral("Tbl_Muestra")),
      TabMostraDAT(connection, QStringLiteral("Tbl_MuestraDat")),
      TabQueTaxons(connection, QStringLiteral("Que_Taxones")),
      history(connection)
{
    TabEstacions.setObjectName(QStringLiteral("TabEstacions"));
    TabMostra.setObjectName(QStringLiteral("TabMostra"));
    TabMostraDAT.setObjectName(QStringLiteral("TabMostraDAT"));
    TabQueTaxons.setObjectName(QStringLiteral("TabQueTaxons"));
    // The station table declares exactly these fields; columns added to the table
    // later are not seen through it.
    TabEstacions.setFieldNames({QStringLiteral("ID"), QStringLiteral("Codigo"), QStringLiteral("Nombre"),
                                QStringLiteral("Pais"), QStringLiteral("Provincia"), QStringLiteral("CoordX"),
                                QStringLiteral("CoordY"), QStringLiteral("Altitud"), QStringLiteral("ComoLlegar"),
                                QStringLiteral("Observaciones"), QStringLiteral("ImgMapaSituacion"),
                                QStringLiteral("Localidad"), QStringLiteral("ImgMapaEmplazamiento"),
                                QStringLiteral("ImgOrtoEmplazamiento"), QStringLiteral("TipoFormVegetal"),
                                QStringLiteral("Cuenca"), QStringLiteral("Rio")});
    TabMostraDAT.setFieldNames(linesFieldNames(true));
    TabMostraDAT.setMaster(&TabMostra, QStringLiteral("ID"), QStringLiteral("IDMuestra"));
    TabMostraDAT.addLookupField(QStringLiteral("NomTot"), QStringLiteral("IDTaxon"), &TabQueTaxons,
                                QStringLiteral("ID"), QStringLiteral("NomTot"));
    TabQueTaxons.setReadOnly(true);
    // The lines are written by their commands (LineCommands), never through this view.
    TabMostraDAT.setReadOnly(true);
    // The two tables that grow with the user's work open with their first rows only;
    // the rest of their keys is read when first needed. Their lists are hidden at
    // start: the record shown is read alone.
    for (DataSet* large : {&TabEstacions, &TabMostra}) {
        large->setKeysReadOnDemand(true);
        large->setRowsReadAloneFirst(true);
    }
}

void MainData::keepEditHistory()
{
    TabEstacions.setEditHistory(&history, &EditNames::station);
    TabMostra.setEditHistory(&history, &EditNames::sample);
    historyKept = true;
}

QStringList MainData::linesFieldNames(bool withPastedText)
{
    QStringList names = {QStringLiteral("ID"), QStringLiteral("IDMuestra"), QStringLiteral("IDTaxon"),
                         QStringLiteral("Cantidad"), QStringLiteral("Observaciones")};
    if (withPastedText)
        names << QStringLiteral("TextoOriginal");
    return names;
}

void MainData::openTables()
{
    // A database of an earlier version that could not be upgraded when opened (a
    // read-only file) has no column for the pasted names yet.
    TabMostraDAT.setFieldNames(
        linesFieldNames(TableHasColumn(connection, QStringLiteral("Tbl_MuestraDat"), QStringLiteral("TextoOriginal"))));
    TabEstacions.open();
    TabMostra.open();
    TabMostraDAT.open();
    TabQueTaxons.open();
    // The lines' NomTot comes from the taxa, which open last.
    TabMostraDAT.refresh();
}

void MainData::closeTables()
{
    TabQueTaxons.close();
    TabMostraDAT.close();
    TabMostra.close();
    TabEstacions.close();
}
