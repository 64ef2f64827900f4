#pragma once
#include "ui/documents/DocumentListPanel.h"

class QStackedLayout;
class QWebEngineView;

// The "ENLACES" tab: the web links of Tbl_Docs (section LINK) with an embedded web view.
// The web engine starts only when the first page is shown, so a run that never opens a
// link does not pay for it.
class LinksTab : public DocumentListPanel {
    Q_OBJECT
public:
    explicit LinksTab(const QString& executableFolder, QWidget* parent = nullptr);

    // The address last shown (FileURL with slashes for backslashes), empty before the first one.
    QString currentViewUrl() const { return viewUrl; }
    // The embedded web view, or null while no page has been shown.
    QWebEngineView* webView() const { return web; }

protected:
    void showInViewer(const QString& fileUrl) override;
    void openExternally(const QString& fileUrl) override;

private:
    QString viewUrl;
    QStackedLayout* viewerStack = nullptr;
    QWebEngineView* web = nullptr;
};

class DocumentsTab;
// Fills both tabs from Tbl_Docs, the links first, then the documents; each list is cleared
// before it is filled. Query failures propagate to the caller.
void LoadDocumentLists(const Database& db, LinksTab& links, DocumentsTab& documents);
