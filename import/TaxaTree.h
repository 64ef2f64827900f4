#pragma once
#include <QList>
#include <QLocale>
#include <QString>

class Database;

// One taxon of the selector's source query, with its filter key prepared.
struct TaxaTreeRow {
    int id = 0;
    QString nombre;
    QString nombreOrden;
    QString key; // NombreOrden, a space, Nombre, upper-cased in the user's locale
};

struct TaxaTreeTaxon {
    QString text; // Nombre + " #" + ID
    int id = 0;
};

struct TaxaTreeOrder {
    QString text; // NombreOrden
    QList<TaxaTreeTaxon> taxa;
};

// The selector tree: the orders in the order they first appear (the rows come sorted
// by IDOrden, then Nombre), each with its taxa; a taxon named exactly like its order
// comes first. Every order is shown expanded.
using TaxaTree = QList<TaxaTreeOrder>;

// Reads the rows of Que_Taxones, or of Que_TaxonesMaxUsed when mostUsed is set,
// sorted by IDOrden and Nombre.
QList<TaxaTreeRow> ReadTaxaTreeRows(const Database& db, bool mostUsed, const QLocale& locale);

// The filter box's text as the tree applies it: blanks and control characters
// trimmed, upper-cased in the user's locale, double quotes removed.
QString PrepareTaxaFilter(const QString& filterText, const QLocale& locale);

// Builds the tree from rows already read. A row is taken when the filter is empty
// or when its key contains a space followed by the filter: the filter matches the
// start of any word after the order name.
TaxaTree LoadTaxaTree(const QList<TaxaTreeRow>& rows, const QString& filterText, const QLocale& locale);

// The taxon identifier a node's text carries (the integer after its last "#"), 0 when none.
int TaxonIdFromNodeText(const QString& text);

// The selector's source kept in memory: the rows are read once per source query and
// every keystroke in the filter only filters them again. reload() reads the database
// again (after lines were added, the most used taxa may have changed).
class TaxaTreeSource {
public:
    explicit TaxaTreeSource(const Database& db, QLocale locale = QLocale());
    TaxaTree tree(bool mostUsed, const QString& filterText);
    void reload();

private:
    const QList<TaxaTreeRow>& rows(bool mostUsed);
    const Database& db;
    QLocale locale;
    QList<TaxaTreeRow> allRows, mostUsedRows;
    bool allLoaded = false, mostUsedLoaded = false;
};
