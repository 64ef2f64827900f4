#include <sqlite3.h>
#include <libpq-fe.h>
#include "store/PgConnection.h"
