#include "store/StationStore.h"
#include "store/TypedRowCursor.h"
