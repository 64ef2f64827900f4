#pragma once
// The 43 field samples of north-western Argentina pasted into a test's database file
// and computed, as a user does with hidroval-cli: the data the server tests move and
// compare.
#include "tests/support/FieldPaste.h"
#include "tests/support/RunCli.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>

inline QString WriteTextFile(const QTemporaryDir& dir, const QString& name, const QString& text)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text.toUtf8());
    return path;
}

// Whether the paste and the recalculation both succeeded.
inline bool FillWithFieldSamples(const TestDatabase& file, const QTemporaryDir& dir)
{
    return RunCli({"paste", file.path(), WriteTextFile(dir, "campo.txt", FieldSamplesPasteText(true))}).exitCode == 0
        && RunCli({"recalc", file.path()}).exitCode == 0;
}
