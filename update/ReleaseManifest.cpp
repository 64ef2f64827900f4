/*
 * Checks a release's MANIFEST. IsPlainRelativePath accepts or rejects one path.
 * ParseReleaseManifest decodes the bytes as UTF-8, drops one leading byte-order mark, and applies
 * that check line by line, refusing the whole manifest with a reason that gives the line's number
 * counted from 1.
 */
#include "update/ReleaseManifest.h"

#include <QSet>
#include <QStringDecoder>

bool IsPlainRelativePath(const QString& path)
{
    // The limit is on UTF-8 bytes, not characters: 513 two-byte letters make 1026 bytes and are
    // refused.
    if (path.isEmpty() || path.toUtf8().size() > MaxManifestPathBytes)
        return false;
    for (const QChar c : path)
        if (c.category() == QChar::Other_Control || c == QLatin1Char('\\') || c.isNonCharacter())
            return false;
    // Splitting keeps empty pieces, so a leading "/" (an absolute path), a trailing "/" or "a//b"
    // fails here.
    for (const QString& piece : path.split(QLatin1Char('/')))
        if (piece.isEmpty() || piece == QLatin1String(".") || piece == QLatin1String(".."))
            return false;
    return true;
}

ReleaseManifest ParseReleaseManifest(const QByteArray& data)
{
    auto refused = [](const QString& why) { return ReleaseManifest{{}, why}; };
    if (data.size() > MaxManifestBytes)
        return refused(QStringLiteral("el manifiesto pasa de %1 bytes").arg(MaxManifestBytes));
    // The whole buffer is decoded in one stateless call; hasError catches any invalid sequence,
    // including one cut at the end.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(data);
    if (decoder.hasError())
        return refused(QStringLiteral("el manifiesto no está en UTF-8"));
    if (text.startsWith(QChar(QChar::ByteOrderMark)))
        text.remove(0, 1);

    ReleaseManifest manifest;
    QSet<QString> seen;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        // Stripping one trailing "\r" lets CR LF files give the same paths as LF files.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (!IsPlainRelativePath(line))
            return refused(QStringLiteral("la línea %1 del manifiesto no es una ruta relativa válida").arg(i + 1));
        if (seen.contains(line))
            return refused(QStringLiteral("el manifiesto nombra dos veces \"%1\"").arg(line));
        // The count is checked before adding, so exactly MaxManifestEntries files pass and one
        // more refuses.
        if (manifest.files.size() == MaxManifestEntries)
            return refused(QStringLiteral("el manifiesto nombra más de %1 archivos").arg(MaxManifestEntries));
        seen.insert(line);
        manifest.files << line;
    }
    if (manifest.files.isEmpty())
        return refused(QStringLiteral("el manifiesto no nombra ningún archivo"));
    return manifest;
}
