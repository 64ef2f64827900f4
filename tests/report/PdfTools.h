#pragma once
// The command-line PDF tools (poppler-utils, LibreOffice) the output tests read the
// written files with.
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

struct PdfWord {
    QString text;
    QRectF box; // millimetres from the page's top left corner
};

// The program's path, or empty when it is not installed.
QString FindTool(const QString& name);
// Runs a program and answers its standard output (empty on failure).
QString RunTool(const QString& program, const QStringList& args, int timeoutMs = 120000);
// The words of every page, as pdftotext -bbox places them.
QList<QList<PdfWord>> PdfWords(const QString& pdf);
// "Title", "Author"... as pdfinfo shows them.
QString PdfInfoValue(const QString& pdf, const QString& key);
