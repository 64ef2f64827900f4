#pragma once
#include <QByteArray>
#include <QString>

// Every file the program writes (exports, reports, pictures, the settings file) reaches
// its name the same way: it is built under a hidden temporary name in the target's
// folder and renamed over the target's path only when complete. So a failed or
// cancelled write never leaves a half-written file under the chosen name, and the path
// itself is what gets replaced: a symbolic link standing there is replaced by the new
// file, never followed to wherever it points. A folder, a FIFO, a device or a socket at
// the path is refused, never replaced.
//
// While the temporary file exists this object keeps it open under an exclusive flock,
// which tells a running write from a leftover of a killed one (see
// RemoveLeftoverPendingFiles). The temporary file is removed unless committed.
class PendingFile {
public:
    explicit PendingFile(const QString& target);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Refuses a target that is not a file nor a link, clears the folder's leftovers of
    // killed writes and creates the temporary file (empty). False with error() set when
    // the target cannot be replaced or its folder cannot take the file.
    bool create();
    // Appends bytes to the temporary file; false with error() set when they do not fit.
    bool write(const QByteArray& bytes);
    // The temporary file, for writers that open it by name; they must have closed it
    // before commit().
    QString temporaryPath() const { return temporary; }
    QString target() const { return targetPath; }
    // Renames the temporary file over the target path, replacing the file or the link
    // that stands there.
    bool commit();
    // Removes the temporary file.
    void discard();

    // "no se puede escribir "<target>": <reason>"
    QString error() const { return errorText; }
    // The reason alone ("el disco está lleno", "es una carpeta"...).
    QString reason() const { return reasonText; }
    // Sets error() from an errno value or from a reason.
    void fail(int errnoValue);
    void fail(const QString& reason);

private:
    void release();

    QString targetPath;
    QString temporary;
    QString errorText;
    QString reasonText;
    int descriptor = -1;
    bool committed = false;
};

// Writes bytes as the whole file at path through a PendingFile. On failure answers
// false and, when error is given, "no se puede escribir "<path>": <reason>".
bool WriteFileReplacing(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Removes from folder the temporary files that killed writes left: only regular files
// of this user with the temporary-name pattern, untouched for more than a minute and
// held by no running write (a running write keeps an flock on its file, in this
// program or any other). The files the program of earlier days left for the target
// named targetName (".<name>.XXXXXX") count too. Answers how many went.
int RemoveLeftoverPendingFiles(const QString& folder, const QString& targetName = {});

// Why writing a file failed, in the user's words (Spanish): the folder does not
// exist, no permission, disk full...; the system's own text for anything else.
QString FileErrorReason(int errnoValue);
