#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

// Set from any thread to stop the transfers that share it: each ends within about a
// second, as failed ("cancelada").
using TransferCancel = std::shared_ptr<std::atomic<bool>>;
inline TransferCancel NewTransferCancel()
{
    return std::make_shared<std::atomic<bool>>(false);
}

// TURLDownloadParams in the design: one FTP request, passed by value.
struct UrlDownloadParams {
    bool ftp = true;         // the update check always asks for FTP
    bool saveToFile = false; // also write the data to localFile
    QString localFile;
    QString userName;
    QString password;
    QString address; // host (optionally ":port"), "/", the file's path on the server
    // Bounds of the whole transfer, whatever the server does: the file's size (a larger
    // one, announced or sent, fails the transfer) and the time from start to end,
    // connection and log-in included.
    qint64 maxBytes = 4 * 1024;
    int timeoutMs = 10000;
    TransferCancel cancel; // none: only the bounds end the transfer
};

// What one transfer brings back. A failed transfer (no connection, log-in refused, no
// such file) simply brings back no data: the callers treat missing data as the failure.
struct UrlDownloadResult {
    QByteArray data;
    qint64 remoteTime = 0; // the remote file's modification time (seconds since 1970 UTC), 0 unknown
    bool localCopyCurrent = false; // saving skipped: the local file's time is within a minute of the remote one
    QString failure; // why the transfer failed, in the program's words; empty on success
};

// The transfer itself, run on the calling thread: connect and log in (passive mode,
// binary type, connect and read time-outs of at most 10 s, the whole within
// params.timeoutMs), and when saving to a file, skip the transfer if the local file's
// modification time is within a minute of the remote file's; otherwise fetch the data
// (into memory, or when saving straight into a new file that replaces the local one once
// complete, with the remote modification time). Nothing beyond params.maxBytes is kept.
UrlDownloadResult RunFtpTransfer(const UrlDownloadParams& params);

// TURLDownloadThread: carries its own copy of the request and frees itself when it ends.
class UrlDownloadThread : public QThread {
    Q_OBJECT
public:
    explicit UrlDownloadThread(const UrlDownloadParams& params);

signals:
    // The last thing the worker does, also after a failure; delivered to the owner's thread.
    void reported(const UrlDownloadResult& result);

protected:
    void run() override;

private:
    UrlDownloadParams request;
};

// TURLDownload: starts its transfer on a worker thread as soon as it is created. The
// result is filled in on this object's thread when the worker ends; waitForFinished
// keeps the event loop turning meanwhile, so windows go on painting.
class UrlDownload : public QObject {
    Q_OBJECT
public:
    explicit UrlDownload(const UrlDownloadParams& params, QObject* parent = nullptr);

    bool isFinished() const { return finished; }
    const UrlDownloadResult& result() const { return received; }
    // Processes events until the worker has reported.
    void waitForFinished();

signals:
    void transferFinished();

private:
    void onThreadReported(const UrlDownloadResult& result);

    bool finished = false;
    UrlDownloadResult received;
};


// Fetches one request and waits for it on the calling thread as the update check does.
UrlDownloadResult DownloadAndWait(const UrlDownloadParams& params);
