#pragma once
#include <QString>

// A clipboard or file text with its lines ended the way the import reads them: every
// line break outside a quoted cell (CR LF, a lone LF as Linux programs write, a lone
// CR as old Mac programs write) becomes CR LF, and a last line without a break gets
// one, so that it is read too. A break inside a quoted cell (a spreadsheet quotes a
// cell holding one) stays part of the cell, as a line feed.
QString WithClipboardLineEnds(const QString& text);
