/*
 * Makes a fresh starter database file in the object's own temporary folder and opens it.
 */
#include "tests/support/TestDatabase.h"

#include "store/StarterDatabase.h"

#include <QUuid>

TestDatabase::TestDatabase()
{
    filePath = dir.filePath(QStringLiteral("HIDROVAL.sqlite"));
    CreateStarterDatabase(filePath);
    // The UUID gives each instance a distinct connection name.
    database = std::make_unique<Database>(QStringLiteral("test-") + QUuid::createUuid().toString());
    database->openFile(filePath);
}
