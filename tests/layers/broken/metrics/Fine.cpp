#include "store/DataSet.h"
#include "settings/AppSettings.h"
#include "metrics/Fine.h"
