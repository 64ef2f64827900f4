#pragma once
#include "export/TaxonClassification.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// What the exported rows cover, for the metadata document.
struct DatasetCoverage {
    // The bounding box of the exported stations that are located.
    std::optional<double> west, east, north, south;
    QDate first, last;                   // first and last sample dates
    QList<TaxonClassification> taxa;     // each published taxon once
    QStringList countries;               // the countries of the exported stations
    int stations = 0;
};

// eml.xml of the archive, following GBIF's metadata profile (EML 2.2.0): title,
// abstract, creator, metadata provider and contact, publisher, licence, language,
// coverage (when the exported rows have coordinates and dates) and methods (the
// sampling as the user describes it and the computation of the metrics and the index).
// The values must have passed MetadataProblems.
QByteArray EmlXml(const QMap<QString, QString>& metadata, const DatasetCoverage& coverage, const QDate& published);
