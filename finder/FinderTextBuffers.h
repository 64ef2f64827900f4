#pragma once
#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <cstring>
#include <vector>

// Buffers the finder builds one station's texts in, row after row, without the
// bookkeeping of a QString or QByteArray for every character.

// One station's text as it is built: UTF-16 units appended without a QString's
// bookkeeping for each of them.
class FinderTextBuffer {
public:
    void clear() { units.clear(); }
    qsizetype size() const { return qsizetype(units.size()); }
    const char16_t* data() const { return units.data(); }
    void append(char16_t unit) { units.push_back(unit); }
    void appendAscii(const char* text, qsizetype size)
    {
        const size_t at = units.size();
        units.resize(at + size_t(size));
        for (qsizetype i = 0; i < size; ++i)
            units[at + size_t(i)] = char16_t(static_cast<unsigned char>(text[i]));
    }
    // UTF-8 made of one- and two-byte sequences (every character below U+0800, as
    // the engine decodes them); false, with nothing appended, for anything else.
    bool appendShortUtf8(const char* text, qsizetype size)
    {
        const size_t at = units.size();
        units.resize(at + size_t(size));
        char16_t* out = units.data() + at;
        const auto* in = reinterpret_cast<const unsigned char*>(text);
        const auto* end = in + size;
        while (in < end) {
            const unsigned char byte = *in++;
            if (byte < 0x80) {
                *out++ = byte;
            } else if (byte >= 0xC2 && byte < 0xE0 && in < end && (*in & 0xC0) == 0x80) {
                *out++ = char16_t(((byte & 0x1F) << 6) | (*in++ & 0x3F));
            } else {
                units.resize(at);
                return false;
            }
        }
        units.resize(size_t(out - units.data()));
        return true;
    }
    void append(const QString& text)
    {
        const auto* from = reinterpret_cast<const char16_t*>(text.constData());
        units.insert(units.end(), from, from + text.size());
    }
    QString slice(qsizetype start) const
    {
        return QString(reinterpret_cast<const QChar*>(units.data() + start), size() - start);
    }
    QString whole() const { return slice(0); }

private:
    std::vector<char16_t> units;
};


// Bytes appended through a pointer, with room made once for a whole value rather
// than checked byte by byte.
class FinderByteBuffer {
public:
    void clear() { used = 0; }
    size_t size() const { return used; }
    char* room(size_t extra)
    {
        if (used + extra > bytes.size())
            bytes.resize(std::max(bytes.size() * 2, used + extra));
        return bytes.data() + used;
    }
    void commit(const char* end) { used = size_t(end - bytes.data()); }
    void append(const char* text, size_t size)
    {
        std::memcpy(room(size), text, size);
        used += size;
    }
    void assign(QByteArrayView text)
    {
        clear();
        append(text.data(), size_t(text.size()));
    }
    QByteArrayView view() const { return QByteArrayView(bytes.data(), qsizetype(used)); }

private:
    std::vector<char> bytes;
    size_t used = 0;
};
