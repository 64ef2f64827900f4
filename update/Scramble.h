#pragma once
#include <QString>

// The update account is kept in the program and the settings file only in scrambled
// form: upper-case hexadecimal text, four digits per byte (the first two carry the byte
// combined with the key, the other two are filler) and two final digits that give the
// length. This hides the account from a casual look; it is not encryption.

// The account's text back from its scrambled form. Well-formed input is what the program
// passes; an empty key gives an empty text, and a length larger than the text holds is
// cut to the bytes that are there.
QString UnscrambleText(const QString& scrambled, const QString& key);

// The inverse, for whoever deploys a server (hidroval-cli scramble) and for the tests.
// At most 125 bytes (the length must fit the final byte). The filler digits are derived
// from the byte, so the same input always gives the same text.
QString ScrambleText(const QString& text, const QString& key);
