// hidroval-cli COMMAND ARGUMENTS...: dispatches to the commands listed below.
#include "cli/CliCommands.h"

#include "store/Database.h"
#include "store/QueryHelpers.h"
#include "store/ShortText.h"

#include <QGuiApplication>
#include <QSqlQuery>

#include <cstdio>
#include <limits>

namespace {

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
    {"report", "DATABASE (--sample ID ... | --all) --out ARCHIVO.pdf|.rtf|.jpg",
     "escribe el informe de las muestras (el del botón \"Previsualizar informe\"), una sección por muestra en el "
     "orden de Que_Muestra; con .jpg, una imagen por página (ARCHIVO-1.jpg, ARCHIVO-2.jpg...)",
     RunReport},
    {"export", "DATABASE --out ARCHIVO.xlsx|.csv [--lines] [--station CÓDIGO ...] [--from AAAA-MM-DD] [--to AAAA-MM-DD] [--separator , | ;]",
     "exporta los resultados guardados, una fila por muestra con su estación, sus 16 métricas y el índice (con su "
     "clase); --lines añade las líneas de taxones (hoja \"Líneas\" del .xlsx, o ARCHIVO-lineas.csv junto al CSV); "
     "--station y --from/--to filtran las muestras; el CSV separa con \",\" y decimales \".\" (o con \";\" y "
     "decimales \",\" con --separator ;)",
     RunExport},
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
};

void PrintUsage(QTextStream& s)
{
    s << "Uso: hidroval-cli [--locale NOMBRE] ORDEN ARGUMENTOS\n\nÓrdenes:\n";
    for (const CliCommand& c : commands)
        s << "  hidroval-cli " << c.name << ' ' << c.usage << "\n      " << QString::fromUtf8(c.summary) << '\n';
    s << "\n--locale NOMBRE: formato regional de las fechas del código de muestra (p. ej. es_EC);\n"
         "por omisión el del sistema, o es_ES si el sistema no tiene ninguno.\n";
}

} // namespace

std::unique_ptr<Database> OpenHidrovalDatabase(const QString& path)
{
    auto db = std::make_unique<Database>(QStringLiteral("hidroval-cli"));
    try {
        db->openFile(path);
    } catch (const DatabaseError& e) {
        throw CliError(QStringLiteral("no se puede abrir \"%1\": %2").arg(path, e.message()));
    }
    const QStringList needed = {QStringLiteral("Tbl_Estaciones"), QStringLiteral("Tbl_Muestra"),
                                QStringLiteral("Tbl_MuestraDat"), QStringLiteral("Que_MuestraDAT")};
    for (const QString& name : needed) {
        QSqlQuery q = db->exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ? COLLATE NOCASE"), {name});
        if (!q.next())
            throw CliError(QStringLiteral("\"%1\" no es una base de datos de HIDROVAL (falta %2).").arg(path, name));
    }
    return db;
}

qint64 ParseSampleId(const QString& text)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    if (!ok)
        throw CliError(QStringLiteral("identificador de muestra no válido: \"%1\"").arg(ShortText(text)), ExitUsage);
    // The record rules keep sample identifiers in 32 bits; a larger one is refused
    // rather than cut down to another sample's.
    if (id < 1 || id > std::numeric_limits<qint32>::max())
        throw CliError(QStringLiteral("identificador de muestra fuera del intervalo admitido (1 a %1): \"%2\"")
                           .arg(std::numeric_limits<qint32>::max())
                           .arg(ShortText(text)),
                       ExitUsage);
    return id;
}

int main(int argc, char** argv)
{
    // The index class picture is drawn off screen: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QTextStream out(stdout), err(stderr);
    QStringList args = app.arguments().mid(1);

    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::Spanish, QLocale::Spain);
    if (args.size() >= 2 && args.first() == QLatin1String("--locale")) {
        locale = QLocale(args.at(1));
        args = args.mid(2);
    }

    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        PrintUsage(args.isEmpty() ? err : out);
        return args.isEmpty() ? ExitUsage : ExitOk;
    }
    const QString name = args.takeFirst();
    for (const CliCommand& c : commands) {
        if (name != QLatin1String(c.name))
            continue;
        CliContext context{args, out, err, locale};
        try {
            const int code = c.run(context);
            out.flush();
            return code;
        } catch (const CliError& e) {
            out.flush();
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
    err << "hidroval-cli: orden desconocida \"" << name << "\"\n\n";
    PrintUsage(err);
    return ExitUsage;
}
