#include "store/SqliteStatement.h"
#include "store/NativeConnection.h"
