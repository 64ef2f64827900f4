#include "update/VersionStamp.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QStringDecoder>

#include <stdexcept>

QString DecodeStampText(const QByteArray& data)
{
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(data);
    if (marked) {
        QStringDecoder decoder(*marked, QStringConverter::Flag::Stateless);
        QString text = decoder.decode(data);
        if (text.startsWith(QChar(QChar::ByteOrderMark)))
            text.remove(0, 1);
        return text;
    }
    QStringDecoder decoder(QStringDecoder::System);
    return decoder.decode(data);
}

QString RebuildStampLines(const QByteArray& data)
{
    const QString text = DecodeStampText(data);
    // A line ends at CR LF, CR or LF; a break at the very end opens no further line.
    QString rebuilt;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && text.at(end) != QLatin1Char('\r') && text.at(end) != QLatin1Char('\n'))
            ++end;
        rebuilt += QStringView(text).mid(start, end - start);
        rebuilt += QLatin1String("\r\n");
        if (end < n && text.at(end) == QLatin1Char('\r') && end + 1 < n && text.at(end + 1) == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
    return rebuilt;
}

QString ReadLocalStamp(const QString& stampFile)
{
    QFile file(stampFile);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("No se puede leer \"%1\": %2").arg(stampFile, file.errorString()).toStdString());
        return DecodeStampText(file.readAll());
    }
    // A first start: the file marks the installation from now on. Its single space
    // differs from any stamp, so the notice shows until an update writes the real one.
    if (!file.open(QIODevice::WriteOnly) || file.write(" ", 1) != 1)
        throw std::runtime_error(QStringLiteral("No se puede crear \"%1\": %2").arg(stampFile, file.errorString()).toStdString());
    return QString();
}

QString StampFolder(const QString& product, const QString& programDir)
{
    const bool test = QFileInfo::exists(QDir(programDir).filePath(QStringLiteral("Test.txt")));
    return test ? product + QStringLiteral("_TEST") : product;
}
