#include "store/PastedNameFaults.h"

#include "store/Database.h"
#include "store/SchemaUpgrade.h"
#include "store/StoredRowReader.h"

namespace {

enum class FaultColumn : int { LineId, SampleId, SampleCode };

// A pattern that matches a text holding a control character other than tab, line
// feed and carriage return: a file's GLOB, or a server's regular expression (which
// finds it anywhere in the text).
QString ControlCharacterPattern(const Database& db)
{
    QString pattern = db.isServer() ? QStringLiteral("[") : QStringLiteral("*[");
    for (char16_t c = 1; c < 0x20; ++c) {
        if (c != u'\t' && c != u'\n' && c != u'\r')
            pattern += QChar(c);
    }
    pattern += QChar(0x7f) + (db.isServer() ? QStringLiteral("]") : QStringLiteral("]*"));
    return pattern;
}

QString ControlCharacterCondition(const Database& db)
{
    // The server compares by its case-folding collation, which its regular
    // expressions refuse: the bytes are compared as they are.
    return db.isServer() ? QStringLiteral("(d.TextoOriginal COLLATE \"C\") ~ ?") : QStringLiteral("d.TextoOriginal GLOB ?");
}

class FaultRows : public StoredRows<FaultColumn> {
public:
    FaultRows(const Database& db, const SampleSelection& selection)
        : StoredRows(db,
                     {QStringLiteral("SELECT d.ID, m.ID, m.CodMuestra"
                                     " FROM Tbl_MuestraDat d JOIN Tbl_Muestra m ON m.ID = d.IDMuestra"
                                     " LEFT JOIN Tbl_Estaciones e ON e.ID = m.IDEstacion"),
                      QStringLiteral(" ORDER BY d.ID"), ControlCharacterCondition(db), ControlCharacterPattern(db)},
                     selection)
    {
    }
};

} // namespace

QList<PastedNameFault> PastedNameFaults(const Database& db, const SampleSelection& selection)
{
    QList<PastedNameFault> faults;
    if (!TableHasColumn(db, QStringLiteral("Tbl_MuestraDat"), QStringLiteral("TextoOriginal")))
        return faults;
    FaultRows rows(db, selection);
    while (rows.next())
        faults.append({rows.integer(FaultColumn::LineId), rows.integer(FaultColumn::SampleId),
                       rows.text(FaultColumn::SampleCode)});
    return faults;
}
