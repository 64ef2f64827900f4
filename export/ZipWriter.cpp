/*
 * Streams a zip archive through minizip one entry at a time: open, then beginEntry and write for
 * each entry, then close. beginEntry closes the entry before it, and close closes the last entry
 * and then the archive. Every failing step goes through fail(), which keeps the errno of the first
 * failure and sets `failed`. Once `failed` is set, beginEntry and write refuse, and close reports
 * false.
 */
#include "export/ZipWriter.h"

#include <QDateTime>

#include <minizip/zip.h>

#include <algorithm>
#include <cerrno>
#include <limits>

ZipWriter::~ZipWriter()
{
    // Closes an archive that is still open when the object goes; a failure at that point is not
    // reported.
    if (zip)
        zipClose(static_cast<zipFile>(zip), nullptr);
}

bool ZipWriter::fail()
{
    // Only the first failure's errno is kept. Each method clears errno before its library call, so
    // a stale value is not taken for this call's failure.
    if (!failed) {
        failed = true;
        failure = errno;
    }
    return false;
}

bool ZipWriter::open(const QString& path)
{
    errno = 0;
    const QByteArray name = path.toLocal8Bit();
    zip = zipOpen64(name.constData(), APPEND_STATUS_CREATE);
    return zip ? true : fail();
}

bool ZipWriter::finishEntry()
{
    if (!inEntry)
        return true;
    // Cleared before closing, so close() does not try a failed entry close a second time.
    inEntry = false;
    errno = 0;
    return zipCloseFileInZip(static_cast<zipFile>(zip)) == ZIP_OK ? true : fail();
}

bool ZipWriter::beginEntry(const QString& name)
{
    // After a recorded failure no new entry starts, so nothing more is added to the archive.
    if (!zip || failed || !finishEntry())
        return false;
    zip_fileinfo info{};
    const QDateTime now = QDateTime::currentDateTime();
    info.tmz_date.tm_year = uInt(now.date().year());
    // The zip date counts months from 0, so March (month 3) is stored as 2.
    info.tmz_date.tm_mon = uInt(now.date().month() - 1);
    info.tmz_date.tm_mday = uInt(now.date().day());
    info.tmz_date.tm_hour = uInt(now.time().hour());
    info.tmz_date.tm_min = uInt(now.time().minute());
    info.tmz_date.tm_sec = uInt(now.time().second());
    const QByteArray entry = name.toUtf8();
    errno = 0;
    // Level 5: nearly the size of the default level in markedly less time on the
    // long, repetitive rows of an occurrence table.
    if (zipOpenNewFileInZip64(static_cast<zipFile>(zip), entry.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                              Z_DEFLATED, 5, 1)
        != ZIP_OK)
        return fail();
    inEntry = true;
    return true;
}

bool ZipWriter::write(std::string_view bytes)
{
    if (!inEntry || failed)
        return false;
    while (!bytes.empty()) {
        // The library takes an unsigned length, so a large buffer goes in pieces of at most half
        // that range: 5 GiB goes as three pieces.
        const size_t chunk = std::min<size_t>(bytes.size(), std::numeric_limits<unsigned>::max() / 2);
        errno = 0;
        if (zipWriteInFileInZip(static_cast<zipFile>(zip), bytes.data(), unsigned(chunk)) != ZIP_OK)
            return fail();
        bytes.remove_prefix(chunk);
    }
    return true;
}

bool ZipWriter::close()
{
    if (!zip)
        return false;
    // Its result is not needed here: a failure sets `failed`, which the return value reports.
    finishEntry();
    errno = 0;
    const int rc = zipClose(static_cast<zipFile>(zip), nullptr);
    // Nulled whether or not closing succeeded, so the destructor does not close it again.
    zip = nullptr;
    if (rc != ZIP_OK)
        fail();
    return !failed;
}
