#pragma once
#include <QByteArray>
#include <QString>

// The installed version is a free text in product + ".prj" beside the executable; the
// server keeps the current one under the same name. The two are compared as plain
// text: any difference, in either direction, means a new version (no ordering).

// The server's stamp as the check compares it: the data read as text lines (a byte-order
// mark selects the encoding, otherwise the system's code page) and joined again with
// every line, the last one included, ended by CR LF. No data gives an empty text.
QString RebuildStampLines(const QByteArray& data);

// A file's whole content as text, decoded as above but with its line ends untouched.
QString DecodeStampText(const QByteArray& data);

// The local stamp. A missing file is created holding a single space and gives an empty
// text. Raises std::runtime_error when the missing file cannot be created.
QString ReadLocalStamp(const QString& stampFile);

// The folder on the server that holds the stamp: the product name, with "_TEST" added
// when a "Test.txt" lies in the program's folder.
QString StampFolder(const QString& product, const QString& programDir);
