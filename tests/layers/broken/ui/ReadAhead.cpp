#include "store/NativeReadConnection.h"
