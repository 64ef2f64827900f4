#include "store/SampleRecords.h"
#include "settings/AppSettings.h"
#include "metrics/Fine.h"
