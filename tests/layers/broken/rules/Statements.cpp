#include "store/SqliteStatement.h"
#include "store/QueryHelpers.h"
