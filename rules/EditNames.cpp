/*
 * Builds the names of undoable edits from the record's trimmed code or taxon name and the kind of
 * edit; counted edits go through Count, which picks the singular only for exactly 1, so 0 reads as
 * plural.
 */
#include "rules/EditNames.h"

namespace {

// "43 muestreos", "1 muestreo".
QString Count(int n, const QString& one, const QString& many)
{
    // Example: Count(43, "muestreo", "muestreos") gives "43 muestreos"; Count(0, ...) gives "0
    // muestreos".
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? one : many);
}

} // namespace

namespace EditNames {

QString station(const StationRecords& stations, RecordEdit edit)
{
    // The code is trimmed, so a code of spaces names the station generically.
    const QString code = stations.record().code.trimmed();
    const QString named = code.isEmpty() ? QStringLiteral("la estación") : QStringLiteral("la estación %1").arg(code);
    switch (edit) {
    case RecordEdit::Insert:
        // An insert without code reads "crear una estación" rather than "crear la estación"; with
        // code "X1" it reads "crear la estación X1".
        return code.isEmpty() ? QStringLiteral("crear una estación") : QStringLiteral("crear ") + named;
    case RecordEdit::Delete:
        return QStringLiteral("borrar ") + named;
    case RecordEdit::Update:
        break;
    }
    // A station dragged on the map, or placed by a click, changes only its coordinates.
    const bool onlyPlace = (stations.isModified(QStringLiteral("CoordX")) || stations.isModified(QStringLiteral("CoordY")))
        && stations.onlyModified({QStringLiteral("CoordX"), QStringLiteral("CoordY")});
    return (onlyPlace ? QStringLiteral("mover ") : QStringLiteral("modificar ")) + named;
}

QString sample(const SampleRecords& samples, RecordEdit edit)
{
    const QString code = samples.record().code.trimmed();
    const QString named = code.isEmpty() ? QStringLiteral("el muestreo") : QStringLiteral("el muestreo %1").arg(code);
    switch (edit) {
    case RecordEdit::Insert:
        // Unlike stations, a new sample is never named by its code.
        return QStringLiteral("crear un muestreo");
    case RecordEdit::Delete:
        return QStringLiteral("borrar ") + named;
    case RecordEdit::Update:
        break;
    }
    return QStringLiteral("modificar ") + named;
}

QString line(const QString& taxonName, RecordEdit edit)
{
    const QString taxon = taxonName.trimmed();
    // Example: taxon "Baetis" gives "la línea de Baetis" for delete and update, while insert reads
    // "añadir Baetis".
    const QString named = taxon.isEmpty() ? QStringLiteral("una línea") : QStringLiteral("la línea de %1").arg(taxon);
    switch (edit) {
    case RecordEdit::Insert:
        return taxon.isEmpty() ? QStringLiteral("añadir una línea") : QStringLiteral("añadir ") + taxon;
    case RecordEdit::Delete:
        return QStringLiteral("borrar ") + named;
    case RecordEdit::Update:
        break;
    }
    return QStringLiteral("modificar ") + named;
}

QString pastedSamples(int samples)
{
    return QStringLiteral("pegar ") + Count(samples, QStringLiteral("muestreo"), QStringLiteral("muestreos"));
}

QString importedSamples(int samples)
{
    return QStringLiteral("importar ") + Count(samples, QStringLiteral("muestreo"), QStringLiteral("muestreos"));
}

QString pastedLines(int lines)
{
    return QStringLiteral("pegar ") + Count(lines, QStringLiteral("línea"), QStringLiteral("líneas"));
}

QString removedAllLines()
{
    return QStringLiteral("borrar todas las líneas");
}

QString recalculated(const QString& sampleCode)
{
    // sampleCode is not trimmed here, so only a truly empty code drops the suffix.
    return sampleCode.isEmpty() ? QStringLiteral("recalcular el muestreo")
                                : QStringLiteral("recalcular el muestreo %1").arg(sampleCode);
}

QString stationMaps(const QString& stationCode)
{
    return stationCode.isEmpty() ? QStringLiteral("generar los mapas")
                                 : QStringLiteral("generar los mapas de la estación %1").arg(stationCode);
}

QString importedStations(int created, int changed)
{
    // With nothing changed only created stations are counted, even when created is 0 too
    // ("importar 0 estaciones").
    if (changed == 0)
        return QStringLiteral("importar ") + Count(created, QStringLiteral("estación"), QStringLiteral("estaciones"));
    if (created == 0)
        return QStringLiteral("importar cambios de ") + Count(changed, QStringLiteral("estación"), QStringLiteral("estaciones"));
    // Example: created 2, changed 1 gives "importar 2 estaciones nuevas y cambiar 1 estación".
    return QStringLiteral("importar %1 y cambiar %2")
        .arg(Count(created, QStringLiteral("estación nueva"), QStringLiteral("estaciones nuevas")),
             Count(changed, QStringLiteral("estación"), QStringLiteral("estaciones")));
}

} // namespace EditNames
