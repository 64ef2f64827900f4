#pragma once
#include "store/Database.h"
#include "tests/support/QtPrinters.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

// A starter database (schema and reference data) in a temporary folder, opened.
class TestDatabase {
public:
    TestDatabase();
    Database& db() { return *database; }
    QString path() const { return filePath; }
    QString folder() const { return dir.path(); }

private:
    QTemporaryDir dir;
    QString filePath;
    std::unique_ptr<Database> database;
};
