// Writes the starter database (schema and reference data) at the given path, unless
// a file is already there: an existing database is never overwritten.
#include "store/DatabaseError.h"
#include "store/StarterDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: hidroval-makedb ARCHIVO.sqlite\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    if (QFileInfo::exists(path))
        return 0;
    try {
        CreateStarterDatabase(path + QStringLiteral(".new"));
    } catch (const DatabaseError& e) {
        QFile::remove(path + QStringLiteral(".new"));
        std::fprintf(stderr, "hidroval-makedb: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    // Appears whole or not at all, so an interrupted build leaves no half database.
    if (!QFile::rename(path + QStringLiteral(".new"), path)) {
        std::fprintf(stderr, "hidroval-makedb: no se puede crear %s\n", argv[1]);
        return 1;
    }
    return 0;
}
