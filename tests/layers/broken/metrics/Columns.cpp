#include <QtSql/QSqlRecord>
