#pragma once
#include <QByteArray>
#include <QString>

#include <string_view>

// Writes a zip archive entry by entry, each entry's bytes streamed in as they are made
// (deflated, with zip64 records so that no entry is bounded at 4 GiB). Built over the
// system's minizip. Nothing here names the archive's final path: it writes the file it
// is given, which the caller renames into place once the archive is complete.
class ZipWriter {
public:
    ZipWriter() = default;
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Creates (or empties) the file. False when it cannot be opened.
    bool open(const QString& path);
    // Starts an entry; the previous one, if any, is finished first.
    bool beginEntry(const QString& name);
    bool write(std::string_view bytes);
    bool write(const QByteArray& bytes) { return write(std::string_view(bytes.constData(), size_t(bytes.size()))); }
    // Finishes the last entry and the archive's directory. False when anything failed
    // since open() (the file is then incomplete).
    bool close();

    // The errno of the first failure, 0 when none was reported by the system.
    int errorNumber() const { return failure; }

private:
    bool finishEntry();
    bool fail();

    void* zip = nullptr;
    bool inEntry = false;
    bool failed = false;
    int failure = 0;
};
