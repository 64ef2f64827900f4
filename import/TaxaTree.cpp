/*
 * Reads the taxa of one of two stored sets with a prepared search key per row, filters them and
 * groups them into an order-then-taxon tree for the selector, and turns a node's text back into
 * its taxon id. TaxaTreeSource keeps each set's rows after the first read, so tree() only filters
 * them again in memory until reload() drops both sets.
 */
#include "import/TaxaTree.h"

#include "import/ClipboardImport.h"
#include "store/Database.h"
#include "store/TaxonStore.h"

#include <QHash>

QList<TaxaTreeRow> ReadTaxaTreeRows(const Database& db, bool mostUsed, const QLocale& locale)
{
    QList<TaxaTreeRow> rows;
    for (const Taxon& taxon : TaxonStore(db).byOrder(mostUsed ? TaxonStore::Set::MostUsed : TaxonStore::Set::All)) {
        TaxaTreeRow row;
        row.id = taxon.id;
        row.nombre = taxon.name;
        row.nombreOrden = taxon.orderName;
        // The key is built once per row so each filter pass only runs contains(): order "Odonata"
        // and taxon "Aeshna cyanea" give "ODONATA AESHNA CYANEA".
        row.key = locale.toUpper(row.nombreOrden + QLatin1Char(' ') + row.nombre);
        rows.append(row);
    }
    return rows;
}

QString PrepareTaxaFilter(const QString& filterText, const QLocale& locale)
{
    return locale.toUpper(TrimCell(filterText)).remove(QLatin1Char('"'));
}

TaxaTree LoadTaxaTree(const QList<TaxaTreeRow>& rows, const QString& filterText, const QLocale& locale)
{
    const QString filter = PrepareTaxaFilter(filterText, locale);
    // The leading space anchors the filter at a word start: "cya" becomes " CYA" and matches the
    // key above, while "odo" does not, since the key starts with the order name and has no space
    // before it.
    const QString needle = QLatin1Char(' ') + filter;
    TaxaTree tree;
    QHash<QString, int> orderIndex;
    for (const TaxaTreeRow& row : rows) {
        if (!filter.isEmpty() && !row.key.contains(needle))
            continue;
        TaxaTreeTaxon taxon{row.nombre + QStringLiteral(" #") + QString::number(row.id), row.id};
        const auto it = orderIndex.constFind(row.nombreOrden);
        if (it == orderIndex.constEnd()) {
            // The first row of an order opens its node whatever its name; later rows named exactly
            // like the order go to the front.
            orderIndex.insert(row.nombreOrden, int(tree.size()));
            tree.append({row.nombreOrden, {taxon}});
        } else if (row.nombre == row.nombreOrden) {
            tree[*it].taxa.prepend(taxon);
        } else {
            tree[*it].taxa.append(taxon);
        }
    }
    return tree;
}

int TaxonIdFromNodeText(const QString& text)
{
    // The last "#" is taken, so a name that holds "#" still yields the id appended after it in
    // LoadTaxaTree; text after it that is no integer gives 0 from toInt.
    const qsizetype hash = text.lastIndexOf(QLatin1Char('#'));
    if (hash < 0)
        return 0;
    return text.mid(hash + 1).trimmed().toInt();
}

TaxaTreeSource::TaxaTreeSource(const Database& db, QLocale locale) : db(db), locale(std::move(locale)) {}

const QList<TaxaTreeRow>& TaxaTreeSource::rows(bool mostUsed)
{
    // Flags, not empty lists, mark a set as read, so a set that reads back empty is not queried
    // again on each keystroke.
    if (mostUsed) {
        if (!mostUsedLoaded) {
            mostUsedRows = ReadTaxaTreeRows(db, true, locale);
            mostUsedLoaded = true;
        }
        return mostUsedRows;
    }
    if (!allLoaded) {
        allRows = ReadTaxaTreeRows(db, false, locale);
        allLoaded = true;
    }
    return allRows;
}

TaxaTree TaxaTreeSource::tree(bool mostUsed, const QString& filterText)
{
    return LoadTaxaTree(rows(mostUsed), filterText, locale);
}

void TaxaTreeSource::reload()
{
    allLoaded = mostUsedLoaded = false;
    allRows.clear();
    mostUsedRows.clear();
}
