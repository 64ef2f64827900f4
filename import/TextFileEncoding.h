#pragma once
#include <QByteArray>
#include <QString>

// The encoding of a text table, told from its bytes: UTF-8 when they are valid UTF-8
// (with or without the byte order mark), otherwise Latin-1 as Windows writes it (the
// letters of Spanish, and the quotes and dashes of the 0x80 to 0x9F range). Bytes no
// text table holds (a null, the other control characters but the tab and the line
// ends, the five codes Windows leaves unassigned) make the file neither.
struct TextFileEncoding {
    enum class Kind { Utf8, Latin1, Neither };
    Kind kind = Kind::Neither;
    QString name;   // "UTF-8" or "Latin-1"; empty for Neither
    QString reason; // Neither: which byte and on which line, or the UTF-16 mark
};

TextFileEncoding DetectTextFileEncoding(const QByteArray& bytes);

// Text of bytes in the encoding found (Latin-1 read as Windows-1252).
QString DecodeTextFileBytes(const char* bytes, qsizetype size, TextFileEncoding::Kind kind);
