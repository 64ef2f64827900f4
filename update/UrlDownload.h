#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>

// TURLDownloadParams in the design: one FTP request, passed by value.
struct UrlDownloadParams {
    bool ftp = true;         // the update check always asks for FTP
    bool saveToFile = false; // also write the data to localFile
    QString localFile;
    QString userName;
    QString password;
    QString address; // host (optionally ":port"), "/", the file's path on the server
};

// What one transfer brings back. A failed transfer (no connection, log-in refused, no
// such file) simply brings back no data: the callers treat missing data as the failure.
struct UrlDownloadResult {
    QByteArray data;
    qint64 remoteTime = 0; // the remote file's modification time (seconds since 1970 UTC), 0 unknown
    bool localCopyCurrent = false; // saving skipped: the local file's time is within a minute of the remote one
    QString failure; // libcurl's account of a failure, for the updater's own messages
};

// The transfer itself, run on the calling thread: connect and log in (passive mode,
// binary type, 10 s connect and read time-outs), and when saving to a file, skip the
// transfer if the local file's modification time is within a minute of the remote
// file's; otherwise fetch the data and, when saving, write the file anew with the remote
// modification time.
UrlDownloadResult RunFtpTransfer(const UrlDownloadParams& params, int timeoutMs = 10000);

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
