#include <QSqlDatabase>
#include <QtSql>
