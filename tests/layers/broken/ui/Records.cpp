#include "store/StationStore.h"
#include <QSqlQuery>
