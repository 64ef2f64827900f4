#pragma once
// For window tests: the two stations of MainWindowHarness::seedTwoStations located and
// in a country, and the dataset described, so that every export of the program menu
// (results, GBIF, GIS) writes them without asking anything first.
#include "export/DatasetMetadata.h"
#include "store/PublicationMetadataStore.h"
#include "tests/support/MainWindowHarness.h"

inline void SeedPublishable(Database& db)
{
    MainWindowHarness::seedTwoStations(db);
    db.exec("UPDATE Tbl_Estaciones SET Pais = 'Ecuador', CoordX = -78.5 + ID, CoordY = -0.25 - ID");
    using namespace MetadataKey;
    WritePublicationMetadata(db, {{Title, "Ríos de prueba"},
                                  {Abstract, "Muestras de prueba."},
                                  {CreatorSurname, "Quispe"},
                                  {CreatorEmail, "ana@example.org"},
                                  {Publisher, "Universidad"},
                                  {Licence, "CC0-1.0"},
                                  {SamplingMethod, "Red Surber."}});
}
