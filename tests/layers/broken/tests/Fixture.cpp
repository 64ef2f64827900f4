#include <QSqlDatabase>
#include <QtSql>
#include "store/NativeConnection.h"
