#include "update/UrlDownload.h"

#include "update/CurlSession.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cstdio>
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

// Where the received bytes go: memory or a file, never beyond the cap. Returning less
// than was offered makes libcurl end the transfer with a write error.
struct Sink {
    QByteArray* buffer = nullptr;
    QFile* file = nullptr;
    qint64 received = 0;
    qint64 cap = 0;
    bool overCap = false; // the write error came from the cap, not from the disk
};

size_t Receive(char* data, size_t size, size_t count, void* target)
{
    auto* sink = static_cast<Sink*>(target);
    const qint64 bytes = qint64(size * count);
    if (sink->received + bytes > sink->cap) {
        sink->overCap = true;
        return 0;
    }
    if (sink->file) {
        if (sink->file->write(data, bytes) != bytes)
            return 0;
    } else {
        sink->buffer->append(data, qsizetype(bytes));
    }
    sink->received += bytes;
    return size * count;
}

// Called by libcurl about once a second and whenever data moves: a non-zero answer
// aborts the transfer.
int CheckCancel(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* flag = static_cast<const std::atomic<bool>*>(cancel);
    return flag && flag->load() ? 1 : 0;
}

QString SizeText(qint64 bytes)
{
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024));
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 KiB").arg(bytes / 1024);
    return QStringLiteral("%1 bytes").arg(bytes);
}

// Why a transfer failed, in the program's words, with libcurl's own account added for
// whoever looks into it.
QString FailureText(CURLcode code, const UrlDownloadParams& params, const Sink& sink, const char* curlError)
{
    const QString detail = QString::fromUtf8(curlError[0] ? curlError : curl_easy_strerror(code));
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("el servidor no completó la transferencia en %1 s").arg((params.timeoutMs + 999) / 1000);
    case CURLE_FILESIZE_EXCEEDED:
        return QStringLiteral("el archivo del servidor pasa del tamaño máximo (%1)").arg(SizeText(params.maxBytes));
    case CURLE_WRITE_ERROR:
        if (sink.overCap)
            return QStringLiteral("el archivo del servidor pasa del tamaño máximo (%1)").arg(SizeText(params.maxBytes));
        return QStringLiteral("no se puede escribir %1").arg(params.localFile);
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("transferencia cancelada");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("el servidor no acepta la cuenta (%1)").arg(detail);
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
        return QStringLiteral("el archivo no está en el servidor (%1)").arg(detail);
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("no se puede conectar con el servidor (%1)").arg(detail);
    default:
        return QStringLiteral("la transferencia falló (%1)").arg(detail);
    }
}

// The data go to a new file beside the local one, which takes its name once complete:
// a failed or cut transfer never leaves half a file under the real name.
QString PartFileOf(const QString& localFile)
{
    return localFile + QStringLiteral(".part");
}

void FinishLocalFile(const UrlDownloadParams& params, QFile& part, const UrlDownloadResult& result, bool complete)
{
    part.close();
    if (!complete) {
        part.remove();
        return;
    }
    if (result.remoteTime != 0 && part.open(QIODevice::ReadWrite)) {
        part.setFileTime(QDateTime::fromSecsSinceEpoch(result.remoteTime, Qt::UTC), QFileDevice::FileModificationTime);
        part.close();
    }
    // rename() replaces whatever had the name (a link as itself), never writing through it.
    if (std::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(params.localFile).constData()) != 0)
        part.remove();
}

} // namespace

UrlDownloadResult RunFtpTransfer(const UrlDownloadParams& params)
{
    UrlDownloadResult result;
    CurlHandle curl = NewCurlHandle();
    if (!curl || !params.ftp) {
        result.failure = QStringLiteral("no se puede iniciar la transferencia");
        return result;
    }
    const QDeadlineTimer deadline(std::max(1, params.timeoutMs));
    CURL* c = curl.get();
    const QByteArray url = FtpUrl(params.address);
    const QByteArray user = params.userName.toUtf8();
    const QByteArray password = params.password.toUtf8();
    const int stepMs = std::min(10000, std::max(1, params.timeoutMs));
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
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(stepMs));
    curl_easy_setopt(c, CURLOPT_FTP_RESPONSE_TIMEOUT, long((stepMs + 999) / 1000));
    // The read time-out: a transfer that receives nothing for that long is given up.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long((stepMs + 999) / 1000));
    // A server that trickles keeps both of those happy: the whole has its own bound.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(std::max<qint64>(1, deadline.remainingTime())));
    // A size the server announces is refused before any data; one it does not announce
    // is cut by the sink.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(params.maxBytes));
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, CheckCancel);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, params.cancel.get());

    Sink sink;
    sink.cap = params.maxBytes;
    sink.buffer = &result.data;
    if (params.saveToFile) {
        // The modification time first, without the data, to tell whether the local copy
        // is already the server's.
        // libcurl reports what it learns as header lines through the write function.
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Discard);
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(c, CURLOPT_FILETIME, 1L);
        curl_off_t remote = -1;
        const CURLcode asked = curl_easy_perform(c);
        if (asked == CURLE_OK && curl_easy_getinfo(c, CURLINFO_FILETIME_T, &remote) == CURLE_OK && remote > 0)
            result.remoteTime = remote;
        if (asked == CURLE_OPERATION_TIMEDOUT || asked == CURLE_ABORTED_BY_CALLBACK || asked == CURLE_FILESIZE_EXCEEDED) {
            result.failure = FailureText(asked, params, sink, curlError);
            return result;
        }
        const QFileInfo local(params.localFile);
        if (result.remoteTime != 0 && local.exists()
            && std::llabs(local.lastModified().toSecsSinceEpoch() - result.remoteTime) < 60) {
            result.localCopyCurrent = true;
            return result;
        }
        curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
        curl_easy_setopt(c, CURLOPT_FILETIME, 0L);
        if (deadline.hasExpired()) {
            result.failure = FailureText(CURLE_OPERATION_TIMEDOUT, params, sink, curlError);
            return result;
        }
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(std::max<qint64>(1, deadline.remainingTime())));
    }

    QFile part(PartFileOf(params.localFile));
    if (params.saveToFile) {
        part.remove();
        if (!part.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            result.failure = QStringLiteral("no se puede escribir %1: %2").arg(part.fileName(), part.errorString());
            return result;
        }
        sink.file = &part;
    }
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Receive);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curlError[0] = '\0';
    const CURLcode code = curl_easy_perform(c);
    const bool complete = code == CURLE_OK && (!params.saveToFile || part.flush());
    if (code != CURLE_OK) {
        result.failure = FailureText(code, params, sink, curlError);
        result.data.clear();
    }
    if (params.saveToFile)
        FinishLocalFile(params, part, result, complete);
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
        result.failure = QStringLiteral("la transferencia falló por un error interno");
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
