#pragma once
#include <QLocale>
#include <QString>
#include <QStringList>

// A settings file in the classic INI layout: "[Section]" lines open sections and
// "Key=Value" lines below them give values. Section and key names match without
// regard to case. Writing a key replaces its line in place, or adds it at the end of
// its section, or adds the section at the end of the file, so a file edited by hand
// keeps its order, comments and unknown keys.
class IniFile {
public:
    explicit IniFile(const QString& path, const QLocale& locale = QLocale());

    QString path() const { return filePath; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    // A value that is not a number gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // Floating-point values with a point or a comma as the decimal separator (files
    // written under any locale read back).
    double readFloat(const QString& section, const QString& key, double defaultValue) const;

    // The keys of a section in the order of the file (comment lines left out).
    QStringList keys(const QString& section) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    // General format, up to 15 significant digits, the locale's decimal separator.
    void writeFloat(const QString& section, const QString& key, double value);

    // Writes the file; raises std::runtime_error with the system's message on failure.
    void save() const;

private:
    int findSection(const QString& section) const;
    int findKey(int sectionLine, const QString& key) const;
    bool lookup(const QString& section, const QString& key, QString& value) const;

    QString filePath;
    QLocale numberLocale;
    QStringList lines;
};
