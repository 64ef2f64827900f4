#pragma once
#include <QString>

// Every text the clipboard import shows or writes, as the user sees it.
namespace ImportTexts {

inline QString analysing() { return QStringLiteral("Analizando portapapeles..."); }
inline QString invalidData() { return QStringLiteral("Datos del portapapeles no válidos"); }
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

// The title of the lines grid's name column, which heads the grid's own copy.
inline QString linesGridNameTitle() { return QStringLiteral("NOMBRE TAXÓN"); }

inline QString titleStatus() { return QStringLiteral("STATUS"); }
inline QString titleFoundName() { return QStringLiteral("NOMBRE ENCONTRADO"); }
inline QString headerCode() { return QStringLiteral("Cod.est:"); }
inline QString headerVegetation() { return QStringLiteral("P ó B:"); }
inline QString headerDate() { return QStringLiteral("Fecha:"); }

inline QString statusOk(int id) { return QStringLiteral("OK [") + QString::number(id) + QLatin1Char(']'); }
inline QString statusNotFound() { return QStringLiteral("ERROR(INEX.)"); }
inline QString statusSeveral() { return QStringLiteral("ERROR(MULT.)"); }

inline QString genericStationCodePrefix() { return QStringLiteral("GENERICA_"); }
inline QString genericStationName(const QString& vegetation)
{
    return QStringLiteral("Estación genérica para muestreos de tipo ") + vegetation;
}

} // namespace ImportTexts
