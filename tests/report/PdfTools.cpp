/*
 * Runs command-line PDF tools found on PATH and turns their output into data the report tests can
 * check. RunTool returns an empty string on timeout, abnormal exit or a nonzero exit code, so
 * callers get empty results instead of errors. PdfWords reads the -bbox HTML output of pdftotext
 * into one word list per page with boxes in millimetres; PdfInfoValue picks one "Key: value" line
 * from pdfinfo.
 */
#include "tests/report/PdfTools.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

QString FindTool(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

QString RunTool(const QString& program, const QStringList& args, int timeoutMs)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QList<QList<PdfWord>> PdfWords(const QString& pdf)
{
    // If pdftotext is absent the program name is empty, the process fails to run and an empty page
    // list results.
    const QString html = RunTool(FindTool(QStringLiteral("pdftotext")), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QList<QList<PdfWord>> pages;
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page [^>]*>|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    // Points to millimetres: 72 points is 25.4 mm, so xMin 144 becomes 50.8.
    constexpr double mmPerPoint = 25.4 / 72.0;
    auto it = tag.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            pages.append(QList<PdfWord>());
            continue;
        }
        QString text = m.captured(5);
        text.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
        text.replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&apos;"), QLatin1String("'"));
        // &amp; is decoded last, so "&amp;lt;" becomes "&lt;" and not "<".
        text.replace(QLatin1String("&#39;"), QLatin1String("'")).replace(QLatin1String("&amp;"), QLatin1String("&"));
        const double x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
        const double x1 = m.captured(3).toDouble(), y1 = m.captured(4).toDouble();
        // Words before any page tag have no page and are dropped.
        if (!pages.isEmpty())
            pages.last().append({text, QRectF(QPointF(x0, y0) * mmPerPoint, QPointF(x1, y1) * mmPerPoint)});
    }
    return pages;
}

QString PdfInfoValue(const QString& pdf, const QString& key)
{
    const QString info = RunTool(FindTool(QStringLiteral("pdfinfo")), {pdf});
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    return {};
}
