#pragma once
#include "rules/MainData.h"
