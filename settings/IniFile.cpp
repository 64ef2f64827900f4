/*
 * Holds a settings file as a list of lines, loaded once at construction and then edited in memory;
 * nothing reaches disk until save. Reads search the lines, and writes change an existing line or
 * insert a new one. Section and key names match case-insensitively, the first match wins, and
 * lines starting with ';' are skipped as keys. Numbers are written in the given locale without
 * grouping and read back with either decimal separator. save writes the lines through PendingFile
 * and throws with its reason on failure.
 */
#include "settings/IniFile.h"

#include "settings/SettingsFileGuard.h"
#include "store/DecimalText.h"
#include "store/FileKind.h"
#include "store/PendingFile.h"

#include <QFile>

#include <stdexcept>

namespace {

// A line counts as a section when it starts with '[' and has a ']' after it; any text after the
// ']' is ignored, so "[Map] x" names section Map.
bool isSectionLine(const QString& line, QString* name = nullptr)
{
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    if (name)
        *name = t.mid(1, close - 1).trimmed();
    return true;
}

} // namespace

IniFile::IniFile(const QString& path, const QLocale& locale) : filePath(path), numberLocale(locale)
{
    // Keeps written numbers free of a thousands separator, so the text carries only the decimal
    // separator that readFloat accepts.
    numberLocale.setNumberOptions(QLocale::OmitGroupSeparator);
    QFile f(path);
    // A file larger than any settings file (a database named by mistake) reads as empty,
    // and so does a FIFO or a device, which reading would wait on or never finish.
    if (NonFileKind(path, Links::Followed).isEmpty() && f.size() <= MaxSettingsFileSize && f.open(QIODevice::ReadOnly)) {
        QString text = QString::fromUtf8(f.readAll());
        // CRLF files are read as LF lines and are written back with LF on save.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        lines = text.split(QLatin1Char('\n'));
        // Drops the empty piece left after the final newline; otherwise save's appended newline
        // would add a blank line on every round.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
    }
}

int IniFile::findSection(const QString& section) const
{
    for (int i = 0; i < lines.size(); ++i) {
        QString name;
        if (isSectionLine(lines[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int IniFile::findKey(int sectionLine, const QString& key) const
{
    // The search stops at the next section line, so a key is only found inside its own section.
    for (int i = sectionLine + 1; i < lines.size() && !isSectionLine(lines[i]); ++i) {
        const QString& line = lines[i];
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq > 0 rejects lines that start with '=', since they name no key.
        if (eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0
            && !line.trimmed().startsWith(QLatin1Char(';')))
            return i;
    }
    return -1;
}

bool IniFile::lookup(const QString& section, const QString& key, QString& value) const
{
    const int s = findSection(section);
    if (s < 0)
        return false;
    const int k = findKey(s, key);
    if (k < 0)
        return false;
    // The value is everything after the first '=', trimmed, so "a = b=c" gives "b=c".
    value = lines[k].mid(lines[k].indexOf(QLatin1Char('=')) + 1).trimmed();
    return true;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList found;
    const int s = findSection(section);
    if (s < 0)
        return found;
    for (int i = s + 1; i < lines.size() && !isSectionLine(lines[i]); ++i) {
        const QString& line = lines[i];
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && !line.trimmed().startsWith(QLatin1Char(';')))
            found << line.left(eq).trimmed();
    }
    return found;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    QString v;
    return lookup(section, key, v) ? v : defaultValue;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    QString v;
    if (!lookup(section, key, v))
        return defaultValue;
    bool ok = false;
    // Decimal is tried first, then a "0x" prefix as hexadecimal: "0x1F" gives 31. Anything else
    // gives the default.
    const int n = v.toInt(&ok, 10);
    if (ok)
        return n;
    if (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const int h = v.mid(2).toInt(&ok, 16);
        if (ok)
            return h;
    }
    return defaultValue;
}

double IniFile::readFloat(const QString& section, const QString& key, double defaultValue) const
{
    QString v;
    if (!lookup(section, key, v))
        return defaultValue;
    // Written without grouping, in whatever locale the desktop had then: a point or a
    // comma is the decimal separator, so switching the desktop's language keeps the
    // map where it was.
    const std::optional<double> d = ReadDecimalEitherSeparator(v);
    return d ? *d : defaultValue;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    const QString line = key + QLatin1Char('=') + value;
    int s = findSection(section);
    if (s < 0) {
        // A missing section is appended at the end of the file together with its key.
        lines << QLatin1Char('[') + section + QLatin1Char(']') << line;
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        lines[k] = line;
        return;
    }
    // After the section's last non-blank line.
    int end = s + 1;
    while (end < lines.size() && !isSectionLine(lines[end]))
        ++end;
    int insertAt = end;
    while (insertAt > s + 1 && lines[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    lines.insert(insertAt, line);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeFloat(const QString& section, const QString& key, double value)
{
    // Fifteen significant digits in 'g' form, written in the locale given at construction.
    writeString(section, key, numberLocale.toString(value, 'g', 15));
}

void IniFile::save() const
{
    QString text = lines.join(QLatin1Char('\n'));
    // A trailing newline is added only when there are lines, so an empty file is saved empty.
    if (!lines.isEmpty())
        text += QLatin1Char('\n');
    PendingFile f(filePath);
    if (!f.create() || !f.write(text.toUtf8()) || !f.commit())
        throw std::runtime_error(QStringLiteral("No se puede escribir el archivo de configuración \"%1\": %2")
                                     .arg(filePath, f.reason())
                                     .toStdString());
}
