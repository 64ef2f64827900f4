#pragma once
#include "finder/FinderTextBuffers.h"

#include <QLocale>
#include <QString>

#include <array>
#include <cstdint>
#include <cstring>

// The locale's capitals of the first 256 characters, for texts made of them only.
// Taken from the locale itself one character at a time (so Turkish "i" becomes "İ");
// a character whose capital is not one unit ("ß" becoming "SS") is not in the table.
// Within these characters no case mapping depends on the neighbouring letters, so a
// text mapped through the table is the text the locale upper-cases.
class FinderCapitalTable {
public:
    explicit FinderCapitalTable(const QLocale& locale)
    {
        for (int c = 0; c < 256; ++c) {
            const QString capital = locale.toUpper(QString(QChar(char16_t(c))));
            known[size_t(c)] = capital.size() == 1;
            capitals[size_t(c)] = known[size_t(c)] ? char16_t(capital.at(0).unicode()) : 0;
        }
    }

    // Writes the capitals of `text` into `result`; false when a character is not in
    // the table.
    bool upper(const char16_t* text, qsizetype size, QString& result) const
    {
        result.resize(size);
        auto* out = reinterpret_cast<char16_t*>(result.data());
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t c = text[i];
            if (c > 0xFF || !known[c])
                return false;
            out[i] = capitals[c];
        }
        return true;
    }

private:
    std::array<char16_t, 256> capitals {};
    std::array<bool, 256> known {};
};

// The same capitals as FinderCapitalTable, written in UTF-8, for station texts taken
// straight from the engine's UTF-8 and searched in it: most texts then need neither
// decoding nor a second buffer. Characters whose capital the table does not know, and
// any character from U+0100 on, send the station the long way.
class FinderUtf8Capitals {
public:
    explicit FinderUtf8Capitals(const QLocale& locale)
    {
        for (int c = 0; c < 256; ++c) {
            const QString capital = locale.toUpper(QString(QChar(char16_t(c))));
            if (capital.size() != 1 || capital.at(0).isSurrogate())
                continue;
            const QByteArray utf8 = capital.toUtf8();
            Capital& entry = table[size_t(c)];
            entry.size = static_cast<unsigned char>(utf8.size());
            std::memcpy(entry.bytes, utf8.constData(), size_t(utf8.size()));
        }
        plainAscii = true;
        for (unsigned c = 0; c < 0x80; ++c) {
            const unsigned capital = c >= 'a' && c <= 'z' ? c - 0x20 : c;
            plainAscii = plainAscii && table[c].size == 1 && static_cast<unsigned char>(table[c].bytes[0]) == capital;
        }
    }

    // Appends the capitals of UTF-8 made only of characters below U+0100 (one byte,
    // or C2/C3 and one continuation byte); false, with nothing appended, for anything
    // else.
    bool appendUtf8(const unsigned char* in, qsizetype size, FinderByteBuffer& out) const
    {
        char* const start = out.room(MaxCapitalSize * size_t(size) + 1);
        char* at = start;
        const unsigned char* end = in + size;
        while (in < end) {
            if (plainAscii && end - in >= 8) {
                // Eight ASCII characters at once, where the locale's capitals of them are
                // the plain ones: each byte from "a" to "z" loses its 0x20.
                std::uint64_t word;
                std::memcpy(&word, in, 8);
                if ((word & HighBits) == 0) {
                    const std::uint64_t fromA = word + 0x1F1F1F1F1F1F1F1FULL; // high bit: byte >= 'a'
                    const std::uint64_t pastZ = word + 0x0505050505050505ULL; // high bit: byte > 'z'
                    word ^= ((fromA & ~pastZ) & HighBits) >> 2;
                    std::memcpy(at, &word, 8);
                    at += 8;
                    in += 8;
                    continue;
                }
            }
            unsigned c = *in++;
            if (c >= 0x80) {
                if ((c != 0xC2 && c != 0xC3) || in == end || (*in & 0xC0) != 0x80)
                    return false;
                c = ((c & 0x1F) << 6) | (*in++ & 0x3F);
            }
            const Capital& capital = table[c];
            if (!capital.size)
                return false;
            std::memcpy(at, capital.bytes, sizeof capital.bytes);
            at += capital.size;
        }
        out.commit(at);
        return true;
    }

    // Whether an ASCII character is its own capital.
    bool keeps(char c) const
    {
        const Capital& capital = table[static_cast<unsigned char>(c)];
        return capital.size == 1 && capital.bytes[0] == c;
    }

    // The same for ASCII, as the number writer gives it.
    bool appendAscii(const char* in, int size, FinderByteBuffer& out) const
    {
        return appendUtf8(reinterpret_cast<const unsigned char*>(in), size, out);
    }

private:
    // A capital below U+0100 takes at most 3 bytes (U+0100 .. U+FFFF); the 4th is
    // written and not counted, so that every entry is copied whole.
    static constexpr size_t MaxCapitalSize = 3;
    struct Capital {
        char bytes[4] = {};
        unsigned char size = 0; // 0: not known
    };

    static constexpr std::uint64_t HighBits = 0x8080808080808080ULL;

    std::array<Capital, 256> table {};
    bool plainAscii = false; // the capitals of ASCII are ASCII, "a" to "z" shifted
};
