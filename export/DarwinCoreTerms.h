#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// The three tables of a Darwin Core archive of sampling events, column by column: the
// events (the core), their occurrences and their measurements (extensions whose first
// column is the event's id). The column order is that of the files and of meta.xml.

namespace EventColumn {
enum : int {
    EventID, EventType, ParentEventID, FieldNumber, EventDate, SamplingProtocol, SampleSizeValue, SampleSizeUnit,
    Habitat, EventRemarks, LocationID, Country, CountryCode, StateProvince, Locality, WaterBody,
    MinimumElevation, MaximumElevation, DecimalLatitude, DecimalLongitude, GeodeticDatum, CoordinateUncertainty,
    Count
};
}

namespace OccurrenceColumn {
enum : int {
    EventID, OccurrenceID, BasisOfRecord, RecordedBy, OrganismQuantity, OrganismQuantityType, OccurrenceStatus,
    VerbatimIdentification, ScientificName, TaxonRank, Kingdom, Phylum, Class, Order, Family,
    Count
};
}

namespace MeasurementColumn {
enum : int { EventID, MeasurementID, MeasurementType, MeasurementValue, MeasurementUnit, MeasurementMethod, Count };
}

struct DarwinCoreFile {
    QString location; // the file's name in the archive
    QString rowType;
    // The term of each column, as a full URI; empty for the extension's id column when
    // its list of terms has no term for it.
    QList<QString> terms;
};

const DarwinCoreFile& EventFile();
const DarwinCoreFile& OccurrenceFile();
const DarwinCoreFile& MeasurementFile();

// The header line of a file: each column's term name (the URI's last part), tab-separated.
QByteArray HeaderLine(const DarwinCoreFile& file);

// meta.xml: the three files, tab-separated UTF-8 with one header line, their columns
// and the metadata file eml.xml.
QByteArray MetaXml();
