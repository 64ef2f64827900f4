/*
 * Reads a Darwin Core archive back for the tests. ReadDarwinCoreArchive unpacks the zip through an
 * external Python process into the ReadArchive's temporary folder, builds one table description
 * for each core or extension element of meta.xml, and then splits each data file by that
 * description's separators. ArchiveTable::value and ReadArchive::table match on the last '/'
 * segment of a term or row-type URI, so tests can ask by short names. Reading stops at the first
 * failure and leaves a message in archive.error; tables appended before that point stay in the
 * list.
 */
#include "tests/dwca/ArchiveReader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>

// Scans the term map in key order and takes the first term whose last segment matches, so
// ".../terms/eventDate" answers "eventDate". A column past the end of the row, or a term not
// present, gives an empty string.
QString ArchiveTable::value(const QStringList& row, const QString& termName) const
{
    for (auto it = termIndex.begin(); it != termIndex.end(); ++it) {
        if (it.key().section(QLatin1Char('/'), -1) == termName)
            return row.value(it.value());
    }
    return {};
}

// Returns a pointer into tables, which stays valid only while that list is not changed; nullptr
// when no row type matches.
const ArchiveTable* ReadArchive::table(const QString& rowTypeName) const
{
    for (const ArchiveTable& t : tables) {
        if (t.rowType.section(QLatin1Char('/'), -1) == rowTypeName)
            return &t;
    }
    return nullptr;
}

QString StandardsFolder()
{
    return QDir(qEnvironmentVariable("HIDROVAL_SOURCE_DIR")).filePath(QStringLiteral("tests/dwca/standards"));
}

namespace {

// meta.xml writes separators as two-character escapes; only "\t" and "\n" become a real tab and
// line break, and any other text is kept as it is.
QString Unescape(const QString& s)
{
    QString out = s;
    return out.replace(QLatin1String("\\t"), QLatin1String("\t")).replace(QLatin1String("\\n"), QLatin1String("\n"));
}

} // namespace

void ReadDarwinCoreArchive(const QString& zipPath, ReadArchive& archive)
{
    // Python's zipfile is used rather than the program's own zip code. testzip returns None only
    // when every member passes its CRC check, so a corrupt member fails the assert and exits
    // non-zero. The member names are printed one per line.
    QProcess unzip;
    unzip.start(QStringLiteral("python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\nassert z.testzip() is None\n"
                                "z.extractall(sys.argv[2])\nprint('\\n'.join(z.namelist()))"),
                 zipPath, archive.folder.path()});
    // The wait is in milliseconds (120 s). A timeout or a non-zero exit both end the read with
    // Python's stderr as the error.
    if (!unzip.waitForFinished(120000) || unzip.exitCode() != 0) {
        archive.error = QStringLiteral("unzip: ") + QString::fromUtf8(unzip.readAllStandardError());
        return;
    }
    // SkipEmptyParts drops the empty piece left by the final newline of the printed list.
    archive.entries = QString::fromUtf8(unzip.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QDir dir(archive.folder.path());
    QFile meta(dir.filePath(QStringLiteral("meta.xml")));
    if (!meta.open(QIODevice::ReadOnly)) {
        archive.error = QStringLiteral("no meta.xml");
        return;
    }
    // The separators and header count used to split a file, kept beside the table they fill.
    struct Layout {
        ArchiveTable table;
        QString fieldSeparator, lineSeparator;
        int headerLines = 0;
    };
    QList<Layout> layouts;
    QXmlStreamReader xml(&meta);
    // Only start elements matter. location, id/coreid and field belong to the core or extension
    // opened last; any that come before the first one are ignored.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        const auto a = xml.attributes();
        if (name == QLatin1String("archive")) {
            archive.metadataFile = a.value(QStringLiteral("metadata")).toString();
        } else if (name == QLatin1String("core") || name == QLatin1String("extension")) {
            Layout l;
            l.table.core = name == QLatin1String("core");
            l.table.rowType = a.value(QStringLiteral("rowType")).toString();
            l.fieldSeparator = Unescape(a.value(QStringLiteral("fieldsTerminatedBy")).toString());
            l.lineSeparator = Unescape(a.value(QStringLiteral("linesTerminatedBy")).toString());
            // A missing attribute reads as 0, meaning no header lines.
            l.headerLines = a.value(QStringLiteral("ignoreHeaderLines")).toInt();
            layouts.append(l);
        } else if (name == QLatin1String("location") && !layouts.isEmpty()) {
            layouts.last().table.location = xml.readElementText();
        } else if ((name == QLatin1String("id") || name == QLatin1String("coreid")) && !layouts.isEmpty()) {
            // The core's id and an extension's coreid are both stored as idIndex, so
            // ArchiveTable::id joins extension rows to core rows.
            layouts.last().table.idIndex = a.value(QStringLiteral("index")).toInt();
        } else if (name == QLatin1String("field") && !layouts.isEmpty()) {
            layouts.last().table.termIndex.insert(a.value(QStringLiteral("term")).toString(),
                                                  a.value(QStringLiteral("index")).toInt());
        }
    }
    if (xml.hasError()) {
        archive.error = QStringLiteral("meta.xml: ") + xml.errorString();
        return;
    }
    for (Layout& l : layouts) {
        QFile file(dir.filePath(l.table.location));
        if (!file.open(QIODevice::ReadOnly)) {
            archive.error = QStringLiteral("missing ") + l.table.location;
            return;
        }
        // A trailing line separator leaves one empty last piece, which is dropped: "a\tb\nc\td\n"
        // splits into "a\tb", "c\td" and "", and only the first two are kept.
        QStringList lines = QString::fromUtf8(file.readAll()).split(l.lineSeparator);
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (int i = 0; i < lines.size(); ++i) {
            const QStringList fields = lines[i].split(l.fieldSeparator);
            // Lines before headerLines become the header. With headerLines 0 the header stays
            // empty, so every row then counts as bad.
            if (i < l.headerLines) {
                l.table.header = fields;
                continue;
            }
            // Rows of the wrong width are counted but still kept, so tests can both report them
            // and read them.
            if (fields.size() != l.table.header.size())
                ++l.table.badRows;
            l.table.rows.append(fields);
        }
        // The table is appended only after all its rows are read.
        archive.tables.append(l.table);
    }
}
