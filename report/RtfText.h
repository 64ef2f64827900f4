#pragma once
#include <QByteArray>
#include <QString>

// Text in RTF: printable 7-bit characters as they are (with \, { and } escaped),
// everything else as \uN? with its UTF-16 code, line breaks as \line. Whatever the
// text holds, the result is plain ASCII that cannot open or close a group or start a
// control word of its own.
QByteArray RtfText(const QString& text);
