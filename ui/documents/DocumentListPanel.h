#pragma once
#include "documents/DocumentEntries.h"
#include "ui/common/WarningCountdown.h"

#include <QWidget>

#include <functional>

class Database;
class QFrame;
class QLabel;
class QListWidget;
class QTimer;
class QUrl;

// Opens a file or an address with the desktop's default program; answers whether it could.
using ExternalOpener = std::function<bool(const QUrl&)>;

// What the documents and links tabs share: the 190-pixel strip with its header and the
// list of thumbnails at the left, a viewer beside it, and the floating notes panel
// "Información" that shows an entry's notes while the pointer rests on it.
class DocumentListPanel : public QWidget {
    Q_OBJECT
public:
    // Clears the list and fills it with the section's rows of Tbl_Docs, in ID order.
    // Remembers the database for the notes look-up. Query failures propagate.
    void loadEntries(const Database& db);

    int entryCount() const;
    // The FileURL of an entry (empty for an index out of range).
    QString entryFileUrl(int index) const;
    // Whether the entry's thumbnail could be read.
    bool entryHasPicture(int index) const;

    // The item events of the list, also callable directly.
    void entryClicked(int index);
    void entryDoubleClicked(int index);
    // pointerY: the pointer's vertical position in this widget's coordinates.
    void entryMouseEnter(int index, int pointerY);
    void entryMouseLeave();
    // One tick of the notes panel's one-second timer.
    void hideTimerTick();

    // The notes panel, its text and the entry it belongs to (-1 for none).
    QFrame* notesPanel() const { return hintPanel; }
    QString notesText() const;
    int notesEntry() const { return hintEntry; }
    int notesCountdown() const { return hintCountdown.Tag; }

    void setExternalOpener(ExternalOpener opener);
    QListWidget* listWidget() const { return list; }

protected:
    DocumentListPanel(DocumentSection section, const QString& executableFolder, const QString& header,
                      QWidget* parent);
    // The viewer, laid out at the right of the strip.
    void setViewer(QWidget* viewer);
    // Shows the entry's FileURL in the embedded viewer.
    virtual void showInViewer(const QString& fileUrl) = 0;
    // Hands the entry to the desktop's default program.
    virtual void openExternally(const QString& fileUrl) = 0;
    bool openWithDesktop(const QUrl& url) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DocumentSection section;
    QString exeFolder;
    const Database* database = nullptr;
    QListWidget* list = nullptr;
    QFrame* hintPanel = nullptr;
    QLabel* hintText = nullptr;
    QTimer* hideTimer = nullptr;
    int hintEntry = -1;
    WarningCountdown hintCountdown{0, 3};
    int hoveredRow = -1;
    ExternalOpener opener;
};
