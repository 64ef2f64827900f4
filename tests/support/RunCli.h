#pragma once
// Runs the built hidroval-cli (found through HIDROVAL_RUNTIME_DIR, which ctest sets)
// with a Spanish locale, for the tests of its commands.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

struct CliResult {
    int exitCode;
    QString out, err;
};

inline CliResult RunCli(const QStringList& args)
{
    const QString program = QDir(qEnvironmentVariable("HIDROVAL_RUNTIME_DIR")).filePath("hidroval-cli");
    EXPECT_TRUE(QFile::exists(program)) << "hidroval-cli not found: " << qPrintable(program);
    QProcess p;
    p.start(program, QStringList{"--locale", "es_ES"} + args);
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}
