#include "store/Database.h"
#include "SampleRecords.h"
#include <QSqlQuery>
#include <sqlite3.h>
#include <QAction>
#include <qshortcut.h>
// #include <QWidget> in a comment is no include
#include "store/SqliteStatement.h"
