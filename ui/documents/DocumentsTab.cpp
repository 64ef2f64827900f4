#include "ui/documents/DocumentsTab.h"

#include <QFrame>
#include <QPdfDocument>
#include <QPdfView>
#include <QUrl>

DocumentsTab::DocumentsTab(const QString& executableFolder, const QString& documentsFolder, QWidget* parent)
    : DocumentListPanel(DocumentSection::Documents, executableFolder, QStringLiteral("Documentos disponibles"), parent),
      documentsFolder(documentsFolder)
{
    document = new QPdfDocument(this);
    view = new QPdfView(this);
    view->setDocument(document);
    view->setPageMode(QPdfView::PageMode::MultiPage);
    view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    view->setPageSpacing(12);
    view->setDocumentMargins(QMargins(12, 12, 12, 12));
    view->setStyleSheet(QStringLiteral("QPdfView { background: rgb(96, 96, 96); }"));
    setViewer(view);
}

void DocumentsTab::showDocument(const QString& fileName)
{
    notesPanel()->hide();
    showInViewer(fileName);
}

void DocumentsTab::showInViewer(const QString& fileUrl)
{
    viewUrl = DocumentViewUrl(documentsFolder, fileUrl);
    // A missing or unreadable file leaves the view empty, with no message.
    document->load(LocalFileOfViewUrl(viewUrl));
}

void DocumentsTab::openExternally(const QString& fileUrl)
{
    // The desktop's answer is not acted upon: a missing file shows no message of ours.
    openWithDesktop(QUrl::fromLocalFile(DocumentFilePath(documentsFolder, fileUrl)));
}
