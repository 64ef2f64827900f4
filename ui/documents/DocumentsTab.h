#pragma once
#include "ui/documents/DocumentListPanel.h"

class QPdfDocument;
class QPdfView;

// The "DOCUMENTOS" tab: the documents of Tbl_Docs (section DOC) with an embedded PDF view.
class DocumentsTab : public DocumentListPanel {
    Q_OBJECT
public:
    // documentsFolder: the documents folder (the PDFPath setting), ending with a separator.
    DocumentsTab(const QString& executableFolder, const QString& documentsFolder, QWidget* parent = nullptr);

    void setDocumentsFolder(const QString& folder) { documentsFolder = folder; }
    QString documentFolder() const { return documentsFolder; }

    // Shows a document of the documents folder in the embedded view, as a click on its
    // entry does (the first-run popup's "Abrir manual" uses it with "Manual.HIDROVAL.pdf").
    void showDocument(const QString& fileName);
    // The address last shown (DocumentViewUrl of the entry), empty before the first one.
    QString currentViewUrl() const { return viewUrl; }
    QPdfDocument* pdfDocument() const { return document; }
    QPdfView* pdfView() const { return view; }

protected:
    void showInViewer(const QString& fileUrl) override;
    void openExternally(const QString& fileUrl) override;

private:
    QString documentsFolder;
    QString viewUrl;
    QPdfDocument* document = nullptr;
    QPdfView* view = nullptr;
};
