/*
 * Turns a country name or code into its two-letter code, using a table read once from the
 * program's resources. Names are compared after folding case, dropping accents and tidying blanks.
 */
#include "export/CountryCodes.h"

#include "store/CsvReader.h"
#include "store/Database.h"

#include <QFile>
#include <QHash>
#include <QSet>

namespace {

// Compared without letter case, accents or blanks around.
QString ComparableName(const QString& name)
{
    const QString decomposed = name.trimmed().toCaseFolded().normalized(QString::NormalizationForm_D);
    QString plain;
    plain.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            plain.append(c);
    }
    // simplified also collapses inner runs of blanks, so "Costa  Rica" matches "Costa Rica".
    return plain.simplified();
}

struct CountryTable {
    QHash<QString, QString> codeByName;
    QSet<QString> codes;
};

const CountryTable& Countries()
{
    // Built on the first call only; if the resource cannot be opened, the table stays empty and
    // every lookup returns empty.
    static const CountryTable table = [] {
        InitStoreResources();
        CountryTable t;
        QFile file(QStringLiteral(":/data/country_codes.csv"));
        if (file.open(QIODevice::ReadOnly)) {
            QList<QStringList> rows = ReadCsv(QString::fromUtf8(file.readAll()));
            // The first row is a header.
            if (!rows.isEmpty())
                rows.removeFirst();
            for (const QStringList& row : rows) {
                if (row.size() < 2)
                    continue;
                // A name given twice keeps the code of its last row.
                t.codeByName.insert(ComparableName(row[0]), row[1]);
                t.codes.insert(row[1]);
            }
        }
        return t;
    }();
    return table;
}

} // namespace

QString CountryCodeOf(const QString& countryName)
{
    const CountryTable& table = Countries();
    // A code is tried first, so "pe" gives "PE" with no name lookup.
    const QString code = countryName.trimmed().toUpper();
    if (table.codes.contains(code))
        return code;
    return table.codeByName.value(ComparableName(countryName));
}
