#pragma once
#include "import/ImportLimits.h"
#include "store/ShortText.h"

#include <QString>
#include <QStringList>

// Every text the clipboard import shows or writes, as the user sees it. A pasted value
// repeated in a message is cut to a readable length (ShortText): a pasted "name" may
// be megabytes long.
namespace ImportTexts {

inline QString analysing() { return QStringLiteral("Analizando portapapeles..."); }
inline QString invalidData() { return QStringLiteral("Datos del portapapeles no válidos"); }
// Why a text gave no table: nothing but blanks, tabs and line breaks, or no line ended.
inline QString holdsNoData() { return QStringLiteral("el texto no contiene datos, solo espacios, tabuladores o saltos de línea"); }
inline QString noLineEnded() { return QStringLiteral("ninguna línea termina con un salto de línea"); }
inline QString inserting() { return QStringLiteral("Insertando registros..."); }
inline QString cancelled() { return QStringLiteral("Operación cancelada"); }
inline QString assistantTitle() { return QStringLiteral("TAXONES ENCONTRADOS"); }
inline QString multiSampleLayout()
{
    return QStringLiteral("Multimuestra: cada muestreo implica la creación de un registro nuevo.");
}
inline QString singleSampleLayout() { return QStringLiteral("Muestra simple: los datos de pegarán al registro actual."); }
inline QString errorCount(int count)
{
    return QStringLiteral("Se detectaron ") + QString::number(count)
        + QStringLiteral(" nombres inexistentes o con múltiples correspondencias. Si continua el proceso, estos se ignorarán");
}
// Shown instead of writing when a single-sample paste has no sample to go into.
inline QString noCurrentSample() { return QStringLiteral("No hay ningún muestreo seleccionado: los datos no se pegaron."); }

// A text refused before it is analysed.
inline QString textTooLarge(qsizetype maxBytes = ImportLimits::MaxTextBytes)
{
    return QStringLiteral("El texto ocupa más de %1 MB: no se importa nada.").arg(maxBytes / (1024 * 1024));
}
inline QString tooManyRows(qsizetype lines, qsizetype maxRows = ImportLimits::MaxRows)
{
    return QStringLiteral("El texto tiene %1 líneas y se admiten %2 como máximo: no se importa nada.")
        .arg(lines)
        .arg(maxRows);
}
inline QString tooManySamples(qsizetype columns, qsizetype maxSamples = ImportLimits::MaxSamples)
{
    return QStringLiteral("Una línea tiene %1 columnas de valores y se admiten %2 muestras como máximo: no se importa nada.")
        .arg(columns)
        .arg(maxSamples);
}

// A table in a layout the import does not read, refused before anything is written.
inline QString separatedByCommas()
{
    return QStringLiteral("El texto está separado por comas, no por tabuladores: no se ha escrito nada.");
}
inline QString separatedBySemicolons()
{
    return QStringLiteral("El texto está separado por punto y coma, no por tabuladores: no se ha escrito nada.");
}
inline QString longTable()
{
    return QStringLiteral("El texto es una tabla larga (una fila por sitio, fecha o temporada, taxón y abundancia): "
                          "guárdela en un archivo e impórtela con \"Importar archivo…\" (hidroval-cli import); "
                          "no se ha escrito nada.");
}
inline QString expectedLayout()
{
    return QStringLiteral("Se espera texto separado por tabuladores, como lo copia una hoja de cálculo: para una "
                          "muestra, el nombre del taxón y su cantidad en cada línea; para varias, los taxones en "
                          "filas y una columna por muestra, con tres filas encima: código de estación, tipo de "
                          "vegetación (P o B) y fecha.");
}

// Values of the grid that cannot be taken as they are; the place comes first.
inline QString placeOfRow(int row) { return QStringLiteral("fila %1").arg(row); }
inline QString placeOfSample(int sample) { return QStringLiteral("muestra %1").arg(sample); }
inline QString badQuantity(const QString& text, const QString& why)
{
    return QStringLiteral("cantidad «%1» %2: la línea no se pega").arg(ShortText(text), why);
}
inline QString quantityNotANumber() { return QStringLiteral("no es un número"); }
inline QString quantityAmbiguous()
{
    return QStringLiteral("puede leerse con decimales o con millares: escríbala sin separador de millares");
}
inline QString quantityNegative() { return QStringLiteral("es negativa"); }
inline QString quantityOutOfRange()
{
    return QStringLiteral("está fuera del intervalo admitido (0 a %1)").arg(ImportLimits::MaxQuantity, 0, 'f', 0);
}
inline QString badVegetation(const QString& text)
{
    return QStringLiteral("tipo de vegetación «%1» no es P ni B: se toma P").arg(ShortText(text));
}
inline QString badDate(const QString& text)
{
    return QStringLiteral("fecha «%1» no válida: la muestra toma la fecha del día").arg(ShortText(text));
}
inline QString emptyDate() { return QStringLiteral("fecha vacía: la muestra toma la fecha del día"); }
inline QString badDateWithCampaign(const QString& text)
{
    return QStringLiteral("fecha «%1» no válida: la muestra queda sin fecha, con su campaña").arg(ShortText(text));
}
inline QString campaignTooLong(int most)
{
    return QStringLiteral("campaña de más de %1 caracteres: se guardan los %1 primeros").arg(most);
}
inline QString campaignKept(const QString& stored, const QString& pasted)
{
    return QStringLiteral("La muestra actual ya tiene la campaña «%1»: se mantiene; no se pega «%2».")
        .arg(ShortText(stored), ShortText(pasted));
}
inline QString planCampaignOfCurrentSample(const QString& campaign)
{
    return QStringLiteral("La muestra actual tomará la campaña «%1».").arg(ShortText(campaign));
}
inline QString problemCount(int count)
{
    return QStringLiteral("Se detectaron %1 valores no válidos:").arg(count);
}

// What a paste will create, shown before it is done.
inline QString planCounts(int samples, int stations, int lines)
{
    return QStringLiteral("Se crearán %1 muestreos y %2 estaciones (%3 líneas de taxones).").arg(samples).arg(stations).arg(lines);
}
inline QString planNewStation(const QString& code) { return QStringLiteral("estación nueva «%1»").arg(ShortText(code)); }
inline QString planExistingStation(const QString& code, int id, int sharing)
{
    QString text = QStringLiteral("estación «%1» (ID %2)").arg(ShortText(code)).arg(id);
    if (sharing > 1)
        text += QStringLiteral(", la de ID menor de las %1 estaciones con ese código").arg(sharing);
    return text;
}
inline QString planEmptyColumn() { return QStringLiteral("sin taxones ni cantidades: no se crea nada"); }

// The short account of a paste that heads the plan, each count with its noun in the
// singular or the plural.
inline QString planSamplesAndNewStations(int samples, int stations, const QString& stationList)
{
    if (samples == 0)
        return QStringLiteral("No se creará ningún muestreo.");
    QString text = samples == 1 && stations == 0 ? QStringLiteral("Se creará 1 muestreo")
                                                 : QStringLiteral("Se crearán %1 %2").arg(samples).arg(samples == 1 ? QStringLiteral("muestreo") : QStringLiteral("muestreos"));
    if (stations == 0)
        return text + QStringLiteral(" y ninguna estación nueva.");
    if (stations == 1)
        return text + QStringLiteral(" y 1 estación nueva: ") + stationList;
    return text + QStringLiteral(" y %1 estaciones nuevas: ").arg(stations) + stationList;
}
inline QString planLineTotal(int lines)
{
    return lines == 1 ? QStringLiteral("En total, 1 línea de taxones.")
                      : QStringLiteral("En total, %1 líneas de taxones.").arg(lines);
}
inline QString planSamplesInExistingStations(int samples, const QString& stationList)
{
    return samples == 1 ? QStringLiteral("1 muestreo va a una estación que ya existe: ") + stationList
                        : QStringLiteral("%1 muestreos van a estaciones que ya existen: ").arg(samples) + stationList;
}
inline QString planEmptyColumns(int columns)
{
    return columns == 1 ? QStringLiteral("1 columna sin taxones ni cantidades no crea nada.")
                        : QStringLiteral("%1 columnas sin taxones ni cantidades no crean nada.").arg(columns);
}
inline QString planLinesIntoCurrentSample(int lines)
{
    if (lines == 0)
        return QStringLiteral("No se añadirá ninguna línea al muestreo actual.");
    return lines == 1 ? QStringLiteral("Se añadirá 1 línea de taxones al muestreo actual.")
                      : QStringLiteral("Se añadirán %1 líneas de taxones al muestreo actual.").arg(lines);
}
inline QString planRowsCombined(int combinations)
{
    return combinations == 1 ? QStringLiteral("1 taxón repetido en las filas se pega en una sola línea (ver la lista).")
                             : QStringLiteral("%1 taxones repetidos en las filas se pegan en una sola línea cada uno (ver la lista).").arg(combinations);
}
inline QString planTaxaAlreadyInSample(int taxa)
{
    return taxa == 1 ? QStringLiteral("1 taxón ya está en la muestra: se mantiene su cantidad (ver la lista).")
                     : QStringLiteral("%1 taxones ya están en la muestra: se mantienen sus cantidades (ver la lista).").arg(taxa);
}
// Told beside a sample's detail under the heading of the samples that exist already.
inline QString planAlreadyExists(const QStringList& existing, bool skipped)
{
    return QStringLiteral("ya existe: %1 (%2)")
        .arg(existing.join(QStringLiteral(", ")), skipped ? QStringLiteral("se omite") : QStringLiteral("se crea de nuevo"));
}
// A list of names too long for the summary ends so.
inline QString listCut() { return QStringLiteral("…"); }
// The detail of one planned sample: where it goes, its date and its lines.
inline QString planSampleDate(const QString& date) { return QStringLiteral("fecha %1").arg(date); }
inline QString planSampleTodaysDate() { return QStringLiteral("fecha del día"); }
inline QString planSampleNoDate() { return QStringLiteral("sin fecha"); }
inline QString planSampleCampaign(const QString& campaign) { return QStringLiteral("campaña «%1»").arg(ShortText(campaign)); }
inline QString planSampleLines(int lines)
{
    return lines == 1 ? QStringLiteral("1 línea") : QStringLiteral("%1 líneas").arg(lines);
}

// Rows of one sample naming the same taxon, written as one line.
inline QString combinedHeading() { return QStringLiteral("Filas del mismo taxón combinadas:"); }
inline QString combinedLine(const QStringList& pastedNames, const QString& taxon, const QString& quantity)
{
    QStringList names;
    for (const QString& name : pastedNames)
        names << ShortText(name);
    return names.join(QStringLiteral(" + ")) + QStringLiteral(" → ") + ShortText(taxon) + QStringLiteral(": ") + quantity;
}
// A taxon the current sample holds already: its line stays as it is.
inline QString alreadyInSample(const QString& taxon, const QString& stored, const QString& pasted)
{
    return QStringLiteral("%1 ya está en la muestra (%2): se mantiene; no se pega %3").arg(ShortText(taxon), stored, pasted);
}
inline QString alreadyInSampleHeading() { return QStringLiteral("Taxones que ya están en la muestra:"); }

// Day and month read in the order the dates can only have.
inline QString datesReadMonthFirst(const QString& example, const QString& read)
{
    return QStringLiteral("Fechas leídas como mes/día/año: %1 → %2").arg(example, read);
}
inline QString datesReadDayFirst(const QString& example, const QString& read)
{
    return QStringLiteral("Fechas leídas como día/mes/año: %1 → %2").arg(example, read);
}

// Samples already in the database with the same station and date.
inline QString duplicatesHeading() { return QStringLiteral("Muestreos que ya existen con la misma estación y fecha:"); }
// The same when some are known by their campaign: basis is DuplicateBasis of the plan.
inline QString duplicatesHeading(const QString& basis)
{
    return QStringLiteral("Muestreos que ya existen con la misma estación y %1:").arg(basis);
}
inline QString duplicatesSkip() { return QStringLiteral("Omitir los que ya existen"); }
inline QString duplicatesCreate() { return QStringLiteral("Crearlos de nuevo"); }
inline QString planDuplicateByCampaign(const QStringList& existing, bool skipped)
{
    return QStringLiteral("ya existe con la misma estación y campaña: %1 (%2)")
        .arg(existing.join(QStringLiteral(", ")), skipped ? QStringLiteral("se omite") : QStringLiteral("se crea de nuevo"));
}
inline QString planDuplicate(const QStringList& existing, bool skipped)
{
    return QStringLiteral("ya existe con la misma estación y fecha: %1 (%2)")
        .arg(existing.join(QStringLiteral(", ")),
             skipped ? QStringLiteral("se omite") : QStringLiteral("se crea de nuevo"));
}
inline QString existingSample(int id, const QString& code)
{
    return code.isEmpty() ? QStringLiteral("ID %1").arg(id) : QStringLiteral("ID %1 «%2»").arg(id).arg(ShortText(code));
}
inline QString planSkipped(int count)
{
    return count == 1 ? QStringLiteral("Se omite 1 muestreo que ya existe.")
                      : QStringLiteral("Se omiten %1 muestreos que ya existen.").arg(count);
}
// After a paste that left out samples that existed already.
inline QString samplesSkipped(int count, const QString& basis = QStringLiteral("fecha"))
{
    return count == 1 ? QStringLiteral("Se omitió 1 muestreo que ya existía con la misma estación y %1.").arg(basis)
                      : QStringLiteral("Se omitieron %1 muestreos que ya existían con la misma estación y %2.")
                            .arg(count)
                            .arg(basis);
}

// The tooltip of a line written by a paste: the name as it was pasted.
inline QString pastedTextTip(const QString& text) { return QStringLiteral("Texto pegado: «%1»").arg(text); }

// The title of the lines grid's name column, which heads the grid's own copy.
inline QString linesGridNameTitle() { return QStringLiteral("NOMBRE TAXÓN"); }

inline QString titleStatus() { return QStringLiteral("STATUS"); }
inline QString titleFoundName() { return QStringLiteral("NOMBRE ENCONTRADO"); }
inline QString headerCode() { return QStringLiteral("Cod.est:"); }
inline QString headerVegetation() { return QStringLiteral("P ó B:"); }
inline QString headerDate() { return QStringLiteral("Fecha:"); }
inline QString headerCampaign() { return QStringLiteral("Campaña:"); }
inline QString campaignRowOfSamples(int row)
{
    return QStringLiteral("La fila %1 da la campaña de cada muestreo.").arg(row);
}
inline QString campaignRowOfCurrentSample(int row)
{
    return QStringLiteral("La fila %1 da la campaña del registro actual.").arg(row);
}

inline QString statusOk(int id) { return QStringLiteral("OK [") + QString::number(id) + QLatin1Char(']'); }
inline QString statusNotFound() { return QStringLiteral("ERROR(INEX.)"); }
inline QString statusSeveral() { return QStringLiteral("ERROR(MULT.)"); }

inline QString genericStationCodePrefix() { return QStringLiteral("GENERICA_"); }
inline QString genericStationName(const QString& vegetation)
{
    return QStringLiteral("Estación genérica para muestreos de tipo ") + vegetation;
}

} // namespace ImportTexts
