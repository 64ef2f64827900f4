#pragma once
// hidroval-cli's three writing commands (recalc, a multi-sample paste, a single-sample
// paste) against a database large enough that a run takes a while, and a signature of
// what the database holds, to tell an untouched database and one holding a command's
// whole work from anything in between.
#include "store/Database.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

struct WritingCommand {
    QString name;
    QStringList arguments; // after "--locale es_ES"; the database path is filled in by run()
};

class DurabilityFixture {
public:
    DurabilityFixture();

    QList<WritingCommand> commands() const;
    // A fresh copy of the large database.
    QString freshDatabase();
    // Starts hidroval-cli with the command on the database; `beforeStart` may set up
    // the process (a limit for the child).
    std::unique_ptr<QProcess> start(const WritingCommand& command, const QString& database,
                                    const std::function<void(QProcess&)>& beforeStart = {}) const;

    static std::unique_ptr<Database> open(const QString& path);
    // "ok" when the database file is sound (PRAGMA integrity_check).
    static QString integrityCheck(Database& db);
    // Counts and sums over stations, samples, lines and stored results.
    static QString signature(Database& db);

    QString untouchedSignature;

private:
    QTemporaryDir dir;
    QString templatePath;
    QString multiFile, singleFile;
    int copies = 0;
};
