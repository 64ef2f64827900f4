#include "update/UrlDownload.h"

#include "update/CurlSession.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cstdlib>

namespace {

constexpr qsizetype MaxRemotePath = 1000;

// "host/dir/file" -> "ftp://host/dir/file" with each path piece escaped. An address
// without "/" is the host alone.
QByteArray FtpUrl(const QString& address)
{
    const qsizetype slash = address.indexOf(QLatin1Char('/'));
    const QString host = slash < 0 ? address : address.left(slash);
    const QString path = slash < 0 ? QString() : address.mid(slash + 1).left(MaxRemotePath);
    QByteArray url = "ftp://" + host.toUtf8() + '/';
    const QStringList pieces = path.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            url += '/';
        url += QUrl::toPercentEncoding(pieces.at(i));
    }
    return url;
}

size_t Discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

size_t AppendToBuffer(char* data, size_t size, size_t count, void* buffer)
{
    static_cast<QByteArray*>(buffer)->append(data, qsizetype(size * count));
    return size * count;
}

void WriteLocalFile(const UrlDownloadParams& params, const UrlDownloadResult& result)
{
    QFile::remove(params.localFile);
    QFile file(params.localFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(result.data) != result.data.size() || !file.flush())
        return;
    if (result.remoteTime != 0)
        file.setFileTime(QDateTime::fromSecsSinceEpoch(result.remoteTime, Qt::UTC), QFileDevice::FileModificationTime);
}

} // namespace

UrlDownloadResult RunFtpTransfer(const UrlDownloadParams& params, int timeoutMs)
{
    UrlDownloadResult result;
    CurlHandle curl = NewCurlHandle();
    if (!curl || !params.ftp)
        return result;
    CURL* c = curl.get();
    const QByteArray url = FtpUrl(params.address);
    const QByteArray user = params.userName.toUtf8();
    const QByteArray password = params.password.toUtf8();
    char curlError[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, curlError);
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    // Passive mode and image type are libcurl's defaults for FTP; said here so that
    // nobody changes them by accident.
    curl_easy_setopt(c, CURLOPT_FTPPORT, nullptr);
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(timeoutMs));
    curl_easy_setopt(c, CURLOPT_FTP_RESPONSE_TIMEOUT, long((timeoutMs + 999) / 1000));
    // The read time-out: a transfer that receives nothing for that long is given up.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long((timeoutMs + 999) / 1000));

    if (params.saveToFile) {
        // The modification time first, without the data, to tell whether the local copy
        // is already the server's.
        // libcurl reports what it learns as header lines through the write function.
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Discard);
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(c, CURLOPT_FILETIME, 1L);
        curl_off_t remote = -1;
        if (curl_easy_perform(c) == CURLE_OK && curl_easy_getinfo(c, CURLINFO_FILETIME_T, &remote) == CURLE_OK
            && remote > 0)
            result.remoteTime = remote;
        const QFileInfo local(params.localFile);
        if (result.remoteTime != 0 && local.exists()
            && std::llabs(local.lastModified().toSecsSinceEpoch() - result.remoteTime) < 60) {
            result.localCopyCurrent = true;
            return result;
        }
        curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
        curl_easy_setopt(c, CURLOPT_FILETIME, 0L);
    }

    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, AppendToBuffer);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &result.data);
    const CURLcode code = curl_easy_perform(c);
    if (code != CURLE_OK) {
        result.failure = QString::fromUtf8(curlError[0] ? curlError : curl_easy_strerror(code));
        result.data.clear();
        return result;
    }
    if (params.saveToFile)
        WriteLocalFile(params, result);
    return result;
}

UrlDownloadThread::UrlDownloadThread(const UrlDownloadParams& params) : request(params)
{
    setObjectName(QStringLiteral("URLDownloadThread"));
}

void UrlDownloadThread::run()
{
    UrlDownloadResult result;
    try {
        result = RunFtpTransfer(request);
    } catch (...) {
        // A failure ends the transfer; the owner still hears that it ended, with no data.
        result = UrlDownloadResult();
    }
    emit reported(result);
}

UrlDownload::UrlDownload(const UrlDownloadParams& params, QObject* parent) : QObject(parent)
{
    auto* thread = new UrlDownloadThread(params);
    // Queued to this object's thread: the result is copied here, where the caller polls
    // the finished flag, so the two threads never share it.
    connect(thread, &UrlDownloadThread::reported, this, &UrlDownload::onThreadReported, Qt::QueuedConnection);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void UrlDownload::onThreadReported(const UrlDownloadResult& result)
{
    received = result;
    finished = true;
    emit transferFinished();
}

void UrlDownload::waitForFinished()
{
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

UrlDownloadResult DownloadAndWait(const UrlDownloadParams& params)
{
    UrlDownload download(params);
    download.waitForFinished();
    return download.result();
}
