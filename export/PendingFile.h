#pragma once
#include <QString>

// A file built under a temporary name beside its target and renamed over it only
// when complete, so that a failed or cancelled export never leaves a half-written
// file under the chosen name. The temporary file is removed unless committed.
class PendingFile {
public:
    explicit PendingFile(const QString& target);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Creates the temporary file (empty, closed). False with error() set when the
    // target's folder cannot take it.
    bool create();
    QString temporaryPath() const { return temporary; }
    QString target() const { return targetPath; }
    // Renames the temporary file to the target, replacing an existing file.
    bool commit();
    // Removes the temporary file.
    void discard();

    QString error() const { return errorText; }
    // Sets error() from an errno value: "no se puede escribir "<target>": <reason>".
    void fail(int errnoValue);
    void fail(const QString& reason);

private:
    QString targetPath;
    QString temporary;
    QString errorText;
    bool committed = false;
};

// Why writing a file failed, in the user's words (Spanish): the folder does not
// exist, no permission, disk full...; the system's own text for anything else.
QString FileErrorReason(int errnoValue);
