#pragma once
#include "store/RowChanges.h"

#include <QObject>

class EditHistory;

// The one place where whatever shows stored rows hears that some were written: the
// edits of this window and their undo and redo (fed from the edit history), and any
// other source of changes to the same database. Those that show rows listen to
// rowsChanged and read again only what the rows they show need.
//
// A command that brings the window's tables to rest only after its rows are written
// (an undo reads the tables anew and moves to the rows it touched) holds the notices
// meanwhile: what is announced under a hold is gathered and announced once, when the
// last hold ends, so that the listeners find the tables where the command leaves them.
class RowChangeNotices : public QObject {
    Q_OBJECT
public:
    explicit RowChangeNotices(QObject* parent = nullptr);

    // The rows an edit, an undo or a redo of this history wrote are announced.
    void follow(const EditHistory& history);
    // These rows were written; nothing is announced for no rows.
    void announce(const ChangedRows& rows);

    bool isHeld() const { return holds > 0; }

    class Hold {
    public:
        explicit Hold(RowChangeNotices& notices);
        // Ends the hold if release() did not, announcing what was gathered; a listener's
        // failure cannot leave a destructor, so it is lost here: call release() where it
        // can be reported.
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        // Ends the hold now; a listener's failure reaches the caller.
        void release();

    private:
        RowChangeNotices* notices;
    };

signals:
    void rowsChanged(const ChangedRows& rows);

private:
    void endHold();

    int holds = 0;
    ChangedRows gathered;
};
