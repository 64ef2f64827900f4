#pragma once
#  include "SQLite3ext.h"
