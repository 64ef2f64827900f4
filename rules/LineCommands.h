#pragma once
#include "rules/MainData.h"
#include "rules/MainScreen.h"

#include <QString>
#include <QVariant>

// The changes a user makes to the current sample's lines: a taxon added (from the
// taxa selector or one pasted line at a time), a quantity typed into the grid, a line
// deleted with Ctrl+Del. Each is one edit of the history and one transaction: the line
// is written through the line store, the sample's results are computed once and stored
// (the record being edited takes them too), and the lines shown are read again, on
// the line written. The lines model is only a view: nothing is written through it.
class LineCommands {
public:
    LineCommands(MainData& data, MainScreen& screen);

    // A line of the taxon for the current sample, unless the sample already has one
    // (the lines then move to it). The remark goes into the line's Observaciones, the
    // name as pasted (empty for a line from the taxa tree) into its TextoOriginal.
    // Returns whether a line was added.
    bool add(int taxonId, double quantity, const QString& remark = QString(), const QString& pastedText = QString());
    // The quantity of a line as typed (a number, a text in the user's notation, or
    // empty for none). Raises FieldValueError for a text that is no number: nothing is
    // written then.
    void changeQuantity(int lineId, const QVariant& typed);
    // The same for the current line.
    void changeQuantity(const QVariant& typed);
    // Deletes the current line, without a question (Ctrl+Del). False without one.
    bool removeCurrent();

    // For writers of many lines that compute the results once at their end: a line
    // written into a given sample, the results left alone and the view not read again.
    // Returns the new line's identifier, 0 when the sample has a line of the taxon.
    static int writeLine(const Database& db, int sampleId, int taxonId, double quantity, const QString& remark,
                         const QString& pastedText);

private:
    QString taxonName(int taxonId) const;

    MainData& data;
    MainScreen& screen;
};
