#pragma once
// A small database with what a GIS layer must carry or leave out: stations located
// and not (0 and NULL), one without samples, a station whose latest sample has no
// index (the index then comes from an earlier one), names with accents and quotes,
// a sample without a station; and the layers read back through GDAL.
#include "tests/support/TestDatabase.h"

#include <QMap>
#include <QString>
#include <QVariant>

struct GisFixture {
    GisFixture();
    TestDatabase t;
};

// One point read back: its place and its fields by name (a null QVariant is an
// empty field; dates come as QDate or, from a format without dates, as ISO text).
struct ReadPoint {
    double x = 0, y = 0;
    QMap<QString, QVariant> fields;
};
// The layers of a file, by name, their points in order; empty when GDAL cannot open it.
QMap<QString, QList<ReadPoint>> ReadLayers(const QString& path);
