// Writes the documents, pictures and pages that sit beside the program: the PDF documents
// of the documents tab, the thumbnails of both tabs, the logos and the credits page. Run by the build: hidroval_docgen <source folder> <program folder>.
// With --app-icons <theme folder> <name> it writes instead the program's icon for the
// desktop menu at the usual sizes of an icon theme (<theme folder>/<n>x<n>/apps/<name>.png).
#include "PdfBook.h"
#include "Pictures.h"

#include "store/CsvReader.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>

#include <cstdio>

namespace {
// Reads the whole file as UTF-8. On a failed open it reports the path on stderr and returns an
// empty string. main treats an empty string like a missing file, so an empty source file also
// stops the run, though with no message of its own.
QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "hidroval_docgen: cannot read %s\n", qPrintable(path));
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// Replaces the file's contents with the text as UTF-8. Only a failed open or a write that returns
// -1 gives false, so a write of fewer bytes than the text still counts as done.
bool writeText(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(text.toUtf8()) >= 0;
}

// Turns a CSV flag cell into a check-mark entity only when it reads exactly "1" after trimming. "
// 1" is ticked, while "true", "2" or an empty cell give an empty cell.
QString yes(const QString& flag)
{
    return flag.trimmed() == QLatin1String("1") ? QStringLiteral("&#10003;") : QString();
}

// The reference taxa as an HTML table grouped by order, and the counts quoted in the text.
QString taxaTable(const QList<QStringList>& rows, QHash<QString, QString>& counts)
{
    // An empty CSV yields an empty table, which main reports as missing columns.
    if (rows.isEmpty())
        return {};
    const QStringList header = rows.first();
    // Columns are found by header name, so their order in the file does not matter; an absent name
    // gives -1.
    auto column = [&header](const char* name) { return header.indexOf(QLatin1String(name)); };
    const int id = column("ID"), name = column("Nombre"), order = column("NombreOrden"), abi = column("IMEERA_ABI");
    const int tol = column("EsTolerant"), intol = column("EsIntolerant"), ept = column("EsEPT");
    const int fij = column("EsFijador"), esc = column("EsEscalador");
    const QList<QPair<int, QString>> groups = {
        {column("EsColector"), QStringLiteral("Colector")},   {column("EsDepredador"), QStringLiteral("Depredador")},
        {column("EsFiltrador"), QStringLiteral("Filtrador")}, {column("EsRaspador"), QStringLiteral("Raspador")},
        {column("EsTriturador"), QStringLiteral("Triturador")}};
    // Every one of these columns must exist or the whole result is empty. The trophic group
    // columns are optional, and an absent one is skipped in the row loop.
    for (int c : {id, name, order, abi, tol, intol, ept, fij, esc}) {
        if (c < 0)
            return {};
    }

    QString html = QStringLiteral(
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\" style=\"border-color:#a0a8b0\">"
        "<thead><tr><th align=\"left\">Taxón</th><th>ID</th><th>ABI</th><th align=\"left\">Grupo trófico</th>"
        "<th align=\"left\">Hábito</th><th>Tol.</th><th>Intol.</th><th>EPT</th></tr></thead>");
    QString currentOrder;
    int scored = 0, unscored = 0, catchAll = 0, tolerant = 0, intolerant = 0, eptCount = 0;
    // Row 0 is the header. Rows shorter than the header are skipped, so every at() below stays in
    // range.
    for (int r = 1; r < rows.size(); ++r) {
        const QStringList& row = rows.at(r);
        if (row.size() < header.size())
            continue;
        // A heading row is written each time the order differs from the previous row's, so the CSV
        // must be sorted by order; an order split across the file gets two headings. The first row
        // gets a heading unless its order is empty, since currentOrder starts empty.
        if (row.at(order) != currentOrder) {
            currentOrder = row.at(order);
            html += QStringLiteral("<tr><td colspan=\"8\" bgcolor=\"#e4eee8\"><b>%1</b></td></tr>")
                        .arg(currentOrder.toHtmlEscaped());
        }
        QString group;
        // When several group flags are 1, the last one in the list wins. For example, a row
        // flagged both Colector and Triturador shows Triturador.
        for (const auto& g : groups) {
            if (g.first >= 0 && row.at(g.first).trimmed() == QLatin1String("1"))
                group = g.second;
        }
        QString habit;
        // Fijador takes precedence over EsEscalador, and EsEscalador rows are shown as Trepador.
        if (row.at(fij).trimmed() == QLatin1String("1"))
            habit = QStringLiteral("Fijador");
        else if (row.at(esc).trimmed() == QLatin1String("1"))
            habit = QStringLiteral("Trepador");
        const QString score = row.at(abi).trimmed();
        const int taxonId = row.at(id).toInt();
        // These three IDs are counted apart as {{GENERICOS}} whatever their score. Every other row
        // counts as scored or unscored by whether its trimmed ABI cell is empty.
        if (taxonId == 9999 || taxonId == 331 || taxonId == 370)
            ++catchAll;
        else if (score.isEmpty())
            ++unscored;
        else
            ++scored;
        // Each comparison adds 1 when the flag is "1" and 0 otherwise.
        tolerant += row.at(tol).trimmed() == QLatin1String("1");
        intolerant += row.at(intol).trimmed() == QLatin1String("1");
        eptCount += row.at(ept).trimmed() == QLatin1String("1");
        // Cells taken from the CSV are HTML-escaped, while group and habit are fixed words
        // inserted as they are. An empty score shows as a dash.
        html += QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td><td align=\"center\">%3</td><td>%4</td>"
                               "<td>%5</td><td align=\"center\">%6</td><td align=\"center\">%7</td>"
                               "<td align=\"center\">%8</td></tr>")
                    .arg(row.at(name).toHtmlEscaped(), row.at(id).toHtmlEscaped(),
                         score.isEmpty() ? QStringLiteral("–") : score.toHtmlEscaped(), group, habit, yes(row.at(tol)),
                         yes(row.at(intol)), yes(row.at(ept)));
    }
    html += QStringLiteral("</table>");
    // The total counts every line after the header, including short rows skipped above. It can
    // therefore exceed scored + unscored + generic.
    counts.insert(QStringLiteral("{{TOTAL}}"), QString::number(rows.size() - 1));
    counts.insert(QStringLiteral("{{PUNTUADOS}}"), QString::number(scored));
    counts.insert(QStringLiteral("{{SIN_PUNTUACION}}"), QString::number(unscored));
    counts.insert(QStringLiteral("{{GENERICOS}}"), QString::number(catchAll));
    counts.insert(QStringLiteral("{{TOLERANTES}}"), QString::number(tolerant));
    counts.insert(QStringLiteral("{{INTOLERANTES}}"), QString::number(intolerant));
    counts.insert(QStringLiteral("{{EPT}}"), QString::number(eptCount));
    return html;
}

// Replaces every occurrence of each key with its value. The keys are the {{...}} markers set by
// taxaTable and main; markers with no entry stay in the text.
QString fill(QString text, const QHash<QString, QString>& values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        text.replace(it.key(), it.value());
    return text;
}
} // namespace

int main(int argc, char** argv)
{
    // Unless the caller already chose a platform, the tool runs offscreen, so the build needs no
    // display. The QGuiApplication is still created because the pictures and PDFs are drawn with
    // fonts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The icon mode is tested before the argument count, since it takes three arguments rather
    // than two. It exits with 0 or 1, while a wrong argument count exits with 2.
    if (argc == 4 && QByteArray(argv[1]) == "--app-icons")
        return WriteAppIcons(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    if (argc != 3) {
        std::fprintf(stderr, "usage: hidroval_docgen <source folder> <program folder>\n");
        return 2;
    }
    const QDir source(QString::fromLocal8Bit(argv[1]));
    const QDir output(QString::fromLocal8Bit(argv[2]));
    // The HTML sources are read from the source folder, not the output folder.
    const QDir content(source.filePath(QStringLiteral("tools/docgen/content")));
    // mkpath also creates the output folder itself when it does not exist yet.
    if (!output.mkpath(QStringLiteral("PDF")) || !output.mkpath(QStringLiteral("icons"))) {
        std::fprintf(stderr, "hidroval_docgen: cannot create the folders in %s\n", argv[2]);
        return 1;
    }
    const QDir pdf(output.filePath(QStringLiteral("PDF")));
    const QDir icons(output.filePath(QStringLiteral("icons")));
    bool ok = true;
    // A failed write is reported and remembered but does not stop the run. Every other file is
    // still attempted, and the exit code becomes 1 at the end.
    auto check = [&ok](bool done, const QString& what) {
        if (!done) {
            std::fprintf(stderr, "hidroval_docgen: cannot write %s\n", qPrintable(what));
            ok = false;
        }
    };

    // Pictures.
    struct Thumb { const char* file; const char* title; const char* subtitle; int motif; };
    // Each entry gives the file name in icons, the title and subtitle (decoded as UTF-8 for their
    // accents) and the page motif.
    const Thumb documents[] = {
        {"pdf_manual.png", "Manual de uso", "Documento", ThumbnailMotif::Manual},
        {"pdf_tabla.png", "Tabla de taxones ABI", "Referencia", ThumbnailMotif::Table},
        {"pdf_metricas.png", "Métricas e índice IMEERA", "Cálculo", ThumbnailMotif::Classes},
        {"pdf_guia.png", "Pegar datos de una hoja", "Guía", ThumbnailMotif::Spreadsheet}};
    for (const Thumb& t : documents) {
        const QString path = icons.filePath(QString::fromLatin1(t.file));
        check(WriteDocumentThumbnail(path, QString::fromUtf8(t.title), QString::fromUtf8(t.subtitle), t.motif), path);
    }
    const QString article = icons.filePath(QStringLiteral("web_articulo.png"));
    // The last argument is the insect flag: false here, true for the key thumbnail below.
    check(WriteWebThumbnail(article, QStringLiteral("Artículo científico"), QStringLiteral("Enlace web"), false), article);
    const QString key = icons.filePath(QStringLiteral("web_clave.png"));
    check(WriteWebThumbnail(key, QStringLiteral("Clave ilustrada"), QStringLiteral("Enlace web"), true), key);
    const QString logo = icons.filePath(QStringLiteral("logo.png"));
    check(WriteLogo(logo), logo);
    const QString abiLogo = icons.filePath(QStringLiteral("logo_abi.png"));
    // The emblem colour is passed as red, green and blue.
    check(WriteEmblem(abiLogo, QStringLiteral("ABI"), 30, 120, 90), abiLogo);
    const QString imeeraLogo = icons.filePath(QStringLiteral("logo_imeera.png"));
    check(WriteEmblem(imeeraLogo, QStringLiteral("IMEERA"), 40, 90, 160), imeeraLogo);

    // The class scales of both index variants, used by the manual and the metrics document.
    const int forest[6] = {100, 73, 43, 35, 23, 10};
    const int paramo[6] = {120, 99, 73, 59, 48, 10};
    // The two scale pictures go into the metrics document and, through the copy below, into the
    // manual, keyed by the file names WritePdfBook receives them under.
    const QMap<QString, QImage> scales = {{QStringLiteral("escala_b.png"), ClassScalePicture(QStringLiteral("B"), forest)},
                                          {QStringLiteral("escala_p.png"), ClassScalePicture(QStringLiteral("P"), paramo)}};
    QMap<QString, QImage> manualImages = scales;
    // The map markers are the map's own pictures.
    manualImages.insert(QStringLiteral("estacion.png"), QImage(source.filePath(QStringLiteral("ui/map/icons/estacion.png"))));
    manualImages.insert(QStringLiteral("muestra.png"), QImage(source.filePath(QStringLiteral("ui/map/icons/muestra.png"))));
    // Read back from the file written above, so this must come after WriteLogo; if that write
    // failed, the image is null.
    manualImages.insert(QStringLiteral("logo.png"), QImage(logo));

    // Documents.
    const QString manual = readText(content.filePath(QStringLiteral("manual.html")));
    const QString metrics = readText(content.filePath(QStringLiteral("metricas.html")));
    const QString guide = readText(content.filePath(QStringLiteral("guia_importacion.html")));
    const QString taxaIntro = readText(content.filePath(QStringLiteral("tabla_taxones.html")));
    const QString credits = readText(content.filePath(QStringLiteral("creditos.htm")));
    const QString taxaCsv = readText(source.filePath(QStringLiteral("data/reference/taxa.csv")));
    // Any missing or empty source stops the run with 1 before a PDF is written. The pictures above
    // are already on disk by then.
    if (manual.isEmpty() || metrics.isEmpty() || guide.isEmpty() || taxaIntro.isEmpty() || credits.isEmpty()
        || taxaCsv.isEmpty())
        return 1;
    QHash<QString, QString> counts;
    // taxaTable fills counts with its markers. {{TABLA}} is added afterwards, so fill puts both
    // the table and all counts into the introduction.
    const QString table = taxaTable(ReadCsv(taxaCsv), counts);
    // Empty here means either no rows at all or a required column missing from the header.
    if (table.isEmpty()) {
        std::fprintf(stderr, "hidroval_docgen: taxa.csv lacks the expected columns\n");
        return 1;
    }
    counts.insert(QStringLiteral("{{TABLA}}"), table);

    const QString manualPdf = pdf.filePath(QStringLiteral("Manual.HIDROVAL.pdf"));
    // The manual gets the scales, the map markers and the logo; the taxa table and the guide get
    // no pictures.
    check(WritePdfBook(manualPdf, QStringLiteral("Manual de uso de HIDROVAL"), manual, manualImages), manualPdf);
    const QString taxaPdf = pdf.filePath(QStringLiteral("Tabla.Taxones.ABI.pdf"));
    check(WritePdfBook(taxaPdf, QStringLiteral("Taxones de referencia y puntuaciones ABI"), fill(taxaIntro, counts)),
          taxaPdf);
    const QString metricsPdf = pdf.filePath(QStringLiteral("Metricas.IMEERA.pdf"));
    check(WritePdfBook(metricsPdf, QStringLiteral("Métricas e índice IMEERA"), metrics, scales), metricsPdf);
    const QString guidePdf = pdf.filePath(QStringLiteral("Guia.Importacion.Datos.pdf"));
    check(WritePdfBook(guidePdf, QStringLiteral("Guía para pegar datos desde una hoja de cálculo"), guide), guidePdf);

    const QString creditsPage = output.filePath(QStringLiteral("creditos.htm"));
    // The credits page is copied exactly as read, with no markers filled.
    check(writeText(creditsPage, credits), creditsPage);
    return ok ? 0 : 1;
}
