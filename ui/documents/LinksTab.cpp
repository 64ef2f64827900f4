/*
 * Lays out a white holder whose stacked layout shows an empty page until the first link is opened,
 * then creates the web view and keeps it for all later links. A double-click hands the raw FileURL
 * to the desktop. LoadDocumentLists fills the links tab and the documents tab in turn.
 */
#include "ui/documents/LinksTab.h"

#include "ui/documents/DocumentsTab.h"

#include <QFrame>
#include <QStackedLayout>
#include <QUrl>
#include <QWebEngineView>

LinksTab::LinksTab(const QString& executableFolder, QWidget* parent)
    : DocumentListPanel(DocumentSection::Links, executableFolder, QStringLiteral("Enlaces disponibles"), parent)
{
    auto* holder = new QWidget(this);
    holder->setAutoFillBackground(true);
    QPalette palette = holder->palette();
    palette.setColor(QPalette::Window, Qt::white);
    holder->setPalette(palette);
    viewerStack = new QStackedLayout(holder);
    viewerStack->setContentsMargins(0, 0, 0, 0);
    // Index 0 of the stack, the blank page shown until a web view exists.
    viewerStack->addWidget(new QWidget(holder)); // empty until the first page
    setViewer(holder);
}

void LinksTab::showInViewer(const QString& fileUrl)
{
    viewUrl = LinkViewUrl(fileUrl);
    if (!web) {
        // Created on the first call only; later calls reuse it.
        web = new QWebEngineView(viewerStack->parentWidget());
        viewerStack->addWidget(web);
        viewerStack->setCurrentWidget(web);
        notesPanel()->raise();
    }
    web->setUrl(QUrl(viewUrl));
}

void LinksTab::openExternally(const QString& fileUrl)
{
    // The address goes to the desktop unchanged; its answer is not acted upon.
    openWithDesktop(QUrl(fileUrl));
}

void LoadDocumentLists(const Database& db, LinksTab& links, DocumentsTab& documents)
{
    // When the links query throws, the documents list is never loaded.
    links.loadEntries(db);
    documents.loadEntries(db);
}
