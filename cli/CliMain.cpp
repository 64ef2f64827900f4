// hidroval-cli COMMAND ARGUMENTS...: dispatches to the commands listed below.
#include "cli/CliCommands.h"

#include "store/ConnectionString.h"
#include "store/Database.h"
#include "store/ShortText.h"
#include "store/TableColumns.h"

#include <QGuiApplication>

#include <cstdio>
#include <limits>

namespace {

// The single table of commands. PrintUsage lists it in this order; main looks up the command name
// here by exact match and, on a usage error, prints that row's usage text. A new command needs a
// row here and its Run function declared beside the others.
const CliCommand commands[] = {
    {"recalc", "DATABASE", "calcula y guarda los resultados de todas las muestras", RunRecalc},
    {"metrics", "DATABASE SAMPLE_ID", "muestra en JSON las métricas y el índice de una muestra, sin guardar nada",
     RunMetrics},
    {"paste", "DATABASE FILE [--titles] [--sample ID] [--strict] [--duplicates skip|create]",
     "pega una tabla de taxones de un archivo de texto (UTF-8, o UTF-16 con marca; separada por tabuladores) como el botón "
     "\"Pegar datos del portapapeles\": multimuestra crea sus estaciones y muestras; muestra simple va a la "
     "muestra --sample; las filas de un mismo taxón se combinan según el tipo de cuantificación; --titles salta la "
     "primera fila; --strict no escribe nada si queda algún nombre sin resolver o algún valor no válido (una fecha "
     "vacía incluida); si ya existen muestreos con la misma estación y fecha no escribe nada salvo con --duplicates "
     "skip (omitirlos) o --duplicates create (crearlos de nuevo); rechaza archivos separados por comas o punto y coma "
     "y tablas largas (una fila por sitio, fecha, taxón y abundancia)",
     RunPaste},
    {"import",
     "DATABASE FILE [--sheet NAME] [--map CAMPO=COLUMNA,...] [--value CAMPO=VALOR:NUEVO;...] [--fixed CAMPO=VALOR,...] "
     "[--titles] [--strict] [--duplicates skip|create]",
     "importa una tabla de un archivo (.csv, .tsv o .txt separado por comas, punto y coma o tabuladores, en UTF-8 o "
     "Latin-1; .xlsx u .ods, la hoja --sheet o la primera) como lo haría \"Pegar datos del portapapeles\": una tabla en "
     "el formato del portapapeles se lee tal cual; una tabla larga (una fila por muestreo y taxón) se convierte antes. "
     "Sus columnas se deducen del encabezado (Sitio/Estación/Código, Fecha, Campaña/Estación del año, Taxón, "
     "Abundancia/Cantidad, Tipo de datos, Vegetación/Región) o se dan con --map; los CAMPOS son station, date, "
     "campaign, taxon, quantity, type (0 presencia, 1 rango 1-5, 2 porcentaje, 3 ind/m2) y vegetation; COLUMNA es "
     "el título de la columna (sin importar mayúsculas ni acentos) o - para ninguna. --value traduce los valores de "
     "una columna (p. ej. --value \"vegetation=Puna argentina:P;Chaco occidental:B\"; el último \":\" de cada par los "
     "separa); --fixed da un valor a todas las filas (p. ej. --fixed type=3); --value, --fixed y --map pueden "
     "repetirse. Cada muestreo es una estación con su fecha y su campaña. Un valor que no se puede importar se "
     "indica con su fila y su columna y no se escribe nada; --titles, --strict y --duplicates como en paste",
     RunImport},
    {"scramble", "TEXTO CLAVE",
     "escribe la forma cifrada de un texto (usuario o contraseña de la cuenta de actualizaciones) para la "
     "sección [Update] del archivo de configuración",
     RunScramble},
    {"sign-updater", "CLAVE ARCHIVO",
     "firma ARCHIVO (el actualizador o el archivo de una versión) con la clave privada Ed25519 CLAVE (PEM) y "
     "escribe la firma en ARCHIVO.sig; un archivo de versión (.tar.gz) se comprueba antes como lo haría la "
     "actualización (manifiesto MANIFEST con el programa, solo archivos normales, ninguno del usuario) y no "
     "se firma si no pasa",
     RunSignUpdater},
    {"station-maps", "DATABASE [--station ID ...] [--settings FILE]",
     "dibuja y guarda los tres mapas de las estaciones indicadas (de todas si no se indica ninguna) como el "
     "botón \"Generar mapas\", con los archivos MBTiles de la configuración, la caché de teselas y la red; "
     "--settings toma las cartografías de otro archivo de configuración",
     RunStationMaps},
    {"report", "DATABASE (--sample ID ... | --all) --out ARCHIVO.pdf|.rtf|.jpg [--settings FILE]",
     "escribe el informe de las muestras (el del botón \"Previsualizar informe\"), una sección por muestra en el "
     "orden de Que_Muestra; con .jpg, una imagen por página (ARCHIVO-1.jpg, ARCHIVO-2.jpg...); la cabecera es la "
     "del laboratorio cuando la configuración (o la de --settings) la da",
     RunReport},
    {"summary", "DATABASE --out ARCHIVO.pdf [--station CÓDIGO ...] [--campaign NOMBRE ...] [--from AAAA-MM-DD] [--to AAAA-MM-DD] [--settings FILE]",
     "escribe el informe resumen (el de \"Informe resumen…\"): una fila por estación y una columna por campaña (o por "
     "fecha, para las muestras sin campaña) con el IMEERA sobre el color de su clase, la S y el ABI de la muestra más "
     "reciente de cada estación, y el mapa de las estaciones coloreadas por clase (teselas de la caché y de los archivos "
     "MBTiles, nunca de la red); sin --station, las estaciones con muestras en la selección; --settings toma la "
     "cabecera del laboratorio y la cartografía de otro archivo de configuración",
     RunSummary},
    {"export", "DATABASE --out ARCHIVO.xlsx|.csv [--lines] [--station CÓDIGO ...] [--from AAAA-MM-DD] [--to AAAA-MM-DD] [--separator , | ;]",
     "exporta los resultados guardados, una fila por muestra con su estación, sus 16 métricas y el índice (con su "
     "clase); --lines añade las líneas de taxones (hoja \"Líneas\" del .xlsx, o ARCHIVO-lineas.csv junto al CSV); "
     "--station y --from/--to filtran las muestras; el CSV separa con \",\" y decimales \".\" (o con \";\" y "
     "decimales \",\" con --separator ;)",
     RunExport},
    {"gis", "DATABASE --out ARCHIVO.gpkg|.geojson|.shp|.kml [--samples] [--station CÓDIGO ...] [--from AAAA-MM-DD] [--to AAAA-MM-DD]",
     "exporta las estaciones como capa de puntos (WGS 84, EPSG:4326) para QGIS: código, nombre, río, cuenca, tipo "
     "de formación vegetal y el índice de su última muestra que lo tenga (código de muestra, fecha, índice, valor y "
     "clase); --samples añade una capa con un punto por muestra (código de estación, campaña, fecha, las 16 métricas "
     "y el índice), en el mismo archivo .gpkg o .kml o en ARCHIVO-muestras.geojson/.shp; --station y --from/--to "
     "filtran; sin extensión se escribe un GeoPackage (.gpkg); las estaciones sin coordenadas quedan fuera y se "
     "cuentan",
     RunGis},
    {"import-stations", "DATABASE ARCHIVO [--sheet HOJA] [--map code=COL,name=COL,lat=COL,lon=COL,...] [--apply]",
     "importa estaciones de una tabla (.csv, .tsv, .xlsx, .ods): una fila por estación con su código; las columnas "
     "se reconocen por su título (Código, Nombre, Latitud, Longitud, Altitud, País, Provincia, Localidad, Cuenca, "
     "Río, Tipo o Vegetación) y --map las indica por título o letra (campos code, name, lat, lon, alt, country, "
     "province, locality, basin, river, vegetation; \"alt=\" deja un campo fuera); escribe el plan (estaciones "
     "nuevas y cada cambio de las existentes, mismo código sin importar mayúsculas, como antes → después) y solo "
     "lo escribe con --apply, en una transacción; coordenadas en grados decimales o grados, minutos y segundos; "
     "una celda vacía no borra el valor guardado; un valor ilegible, un país fuera de la lista de países o un "
     "código repetido se indican con su fila y columna y no se escribe nada",
     RunImportStations},
    {"quality", "DATABASE [--station CÓDIGO ...] [--campaign NOMBRE]",
     "escribe, separada por tabuladores, una línea por estación (de las indicadas, o de todas) con el índice de su "
     "última muestra que lo tenga (de esa campaña con --campaign), el que colorea el mapa de calidad: código, "
     "nombre, tipo de formación vegetal, fecha, campaña, código de muestra, índice, valor y clase; campos vacíos si "
     "no tiene ninguna",
     RunQuality},
    {"history", "DATABASE --station CÓDIGO [--campaign NOMBRE]",
     "escribe, separada por tabuladores, la historia del índice de una estación (solo las muestras de esa campaña "
     "con --campaign), una línea por muestra con índice de la más antigua a la más reciente (fecha, campaña, ID y "
     "código de muestra, índice, valor, clase, riqueza S y ABI); en la salida de errores, las muestras con índice "
     "y sin fecha (que no tienen lugar en el tiempo) y cuántas quedan fuera por no tener índice o fecha",
     RunHistory},
    {"dwca", "DATABASE --out ARCHIVO.zip [--station CÓDIGO ...] [--from AAAA-MM-DD] [--to AAAA-MM-DD] [--metadata ARCHIVO] [--anyway]",
     "escribe un archivo Darwin Core (eventos de muestreo) para GBIF y los portales nacionales de biodiversidad: "
     "event.txt (una fila por muestra y por campaña), occurrence.txt (una por línea de taxón), measurementorfact.txt "
     "(las métricas guardadas y el IMEERA con su clase), meta.xml y eml.xml; --metadata toma los metadatos del "
     "conjunto de datos de un archivo JSON (claves titulo, resumen, creador_nombre, creador_apellidos, "
     "creador_organizacion, creador_correo, contacto_nombre, contacto_apellidos, contacto_correo, publicador, "
     "licencia CC0-1.0, CC-BY-4.0 o CC-BY-NC-4.0, idioma, metodo_muestreo, area_estudio, incertidumbre_m) y los "
     "guarda en la base de datos; antes de escribir nada lista los metadatos que faltan y las filas que no se pueden "
     "publicar (estación sin país o con un país que no es de ISO 3166, muestra sin fecha, taxón sin clasificación "
     "superior, caracteres de control); --anyway exporta sin esas filas y dice cuántas quedan fuera",
     RunDwca},
    {"init-db", "DATABASE",
     "crea una base de datos nueva con las tablas y los datos de referencia: un archivo (que no debe existir) o, con "
     "postgresql://usuario@servidor:puerto/base, una base vacía del servidor PostgreSQL que comparte un equipo (con "
     "el historial de cambios y las versiones de las filas); la contraseña nunca va en la cadena: libpq la lee de "
     "~/.pgpass, de PGPASSFILE o de un archivo de servicio",
     RunInitDb},
    {"copy-db", "ORIGEN DESTINO",
     "copia una base de datos entera (estaciones con sus imágenes, muestreos, líneas, datos de referencia, "
     "documentos y metadatos, con sus identificadores) de un archivo a un servidor PostgreSQL o al revés; el destino "
     "es un archivo que no existe o una base vacía del servidor; si algo falla no queda nada a medias",
     RunCopyDb},
    {"changes", "DATABASE [--since AAAA-MM-DD[THH:MM]] [--station CÓDIGO] [--sample ID]",
     "lista los cambios de estaciones, muestreos y líneas que el servidor registró en una base compartida: cuándo, "
     "quién y qué (los valores antes y después); --station da los de la estación, sus muestreos y sus líneas; "
     "--sample los del muestreo y sus líneas",
     RunChanges},
};

void PrintUsage(QTextStream& s)
{
    // --locale is a global option: main accepts it only before the command name.
    s << "Uso: hidroval-cli [--locale NOMBRE] ORDEN ARGUMENTOS\n\nÓrdenes:\n";
    for (const CliCommand& c : commands)
        s << "  hidroval-cli " << c.name << ' ' << c.usage << "\n      " << QString::fromUtf8(c.summary) << '\n';
    s << "\n--locale NOMBRE: formato regional de las fechas del código de muestra (p. ej. es_EC);\n"
         "por omisión el del sistema, o es_ES si el sistema no tiene ninguno.\n";
}

} // namespace

void RefusePasswordOnCommandLine(const QString& connectionString)
{
    // Only server connection strings are checked; a file path is never refused here.
    if (ConnectionString::isServer(connectionString) && ConnectionString::hasPassword(connectionString))
        throw CliError(QStringLiteral("la conexión lleva una contraseña: quítela y póngala en ~/.pgpass (o en el "
                                      "archivo que indique PGPASSFILE), que libpq lee por sí mismo"),
                       ExitUsage);
}

void OpenDatabaseAt(Database& db, const QString& pathOrServer)
{
    // A team's database on a server, named by its URI or keywords.
    if (ConnectionString::isServer(pathOrServer)) {
        RefusePasswordOnCommandLine(pathOrServer);
        db.open(pathOrServer);
    } else {
        db.openFile(pathOrServer);
    }
}

std::unique_ptr<Database> OpenHidrovalDatabase(const QString& path)
{
    // Every database the commands open through this function uses the connection name
    // "hidroval-cli".
    auto db = std::make_unique<Database>(QStringLiteral("hidroval-cli"));
    // A DatabaseError from opening becomes a CliError with the path and the driver's message, with
    // the default exit code 1. A CliError for a password on the command line passes through with
    // its usage code.
    try {
        OpenDatabaseAt(*db, path);
    } catch (const DatabaseError& e) {
        throw CliError(QStringLiteral("no se puede abrir \"%1\": %2").arg(path, e.message()));
    }
    // All four names must exist as a table or a view. The first missing one is reported, and the
    // unique_ptr closes the connection when the throw leaves this function.
    const QStringList needed = {QStringLiteral("Tbl_Estaciones"), QStringLiteral("Tbl_Muestra"),
                                QStringLiteral("Tbl_MuestraDat"), QStringLiteral("Que_MuestraDAT")};
    for (const QString& name : needed) {
        if (!TableOrViewExists(*db, name))
            throw CliError(QStringLiteral("\"%1\" no es una base de datos de HIDROVAL (falta %2).").arg(path, name));
    }
    return db;
}

qint64 ParseSampleId(const QString& text)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    // Text that is not a whole number, such as "12a" or an empty string, fails here. Text that
    // parses but lies outside 1 to 2147483647, such as 0 or 2147483648, fails in the range check
    // below. Both cases exit with the usage code.
    if (!ok)
        throw CliError(QStringLiteral("identificador de muestra no válido: \"%1\"").arg(ShortText(text)), ExitUsage);
    // The record rules keep sample identifiers in 32 bits; a larger one is refused
    // rather than cut down to another sample's.
    if (id < 1 || id > std::numeric_limits<qint32>::max())
        throw CliError(QStringLiteral("identificador de muestra fuera del intervalo admitido (1 a %1): \"%2\"")
                           .arg(std::numeric_limits<qint32>::max())
                           .arg(ShortText(text)),
                       ExitUsage);
    // Returned as qint64, but always within the qint32 range checked above.
    return id;
}

int main(int argc, char** argv)
{
    // The index class picture is drawn off screen: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created only after the variable is set, since the platform plugin is chosen when the
    // application is constructed; a QT_QPA_PLATFORM the caller already set is left as it is.
    QGuiApplication app(argc, argv);

    QTextStream out(stdout), err(stderr);
    // Drops the program name, so args starts with --locale or the command name.
    QStringList args = app.arguments().mid(1);

    // The system locale, except that the C locale (no regional setting) is replaced by Spanish as
    // used in Spain.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::Spanish, QLocale::Spain);
    // Taken only as the very first argument and only with a value after it. An unrecognised name
    // makes QLocale fall back to the C locale, not to the Spanish default chosen above.
    if (args.size() >= 2 && args.first() == QLatin1String("--locale")) {
        locale = QLocale(args.at(1));
        args = args.mid(2);
    }

    // With no arguments at all, for example just "--locale es_EC", usage goes to standard error
    // with exit code 2; --help or -h sends it to standard output with exit code 0.
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        PrintUsage(args.isEmpty() ? err : out);
        return args.isEmpty() ? ExitUsage : ExitOk;
    }
    // Removing the name leaves only the command's own arguments for the context.
    const QString name = args.takeFirst();
    for (const CliCommand& c : commands) {
        if (name != QLatin1String(c.name))
            continue;
        // The context refers to main's own streams, so everything a command writes goes through
        // the same out and err.
        CliContext context{args, out, err, locale};
        try {
            const int code = c.run(context);
            // out is a buffered QTextStream; it is flushed on every exit path so results are
            // written before any error message that follows.
            out.flush();
            return code;
        } catch (const CliError& e) {
            out.flush();
            // Errors are prefixed with the command name; on ExitUsage that command's usage line
            // follows.
            err << "hidroval-cli " << c.name << ": " << e.text << '\n';
            if (e.exitCode == ExitUsage)
                err << "Uso: hidroval-cli " << c.name << ' ' << c.usage << '\n';
            return e.exitCode;
        } catch (const DatabaseError& e) {
            out.flush();
            err << "hidroval-cli " << c.name << ": error de la base de datos: " << e.message() << '\n';
            return ExitFailure;
        }
    }
    // An unknown command gets the full list of commands and exit code 2.
    err << "hidroval-cli: orden desconocida \"" << name << "\"\n\n";
    PrintUsage(err);
    return ExitUsage;
}
