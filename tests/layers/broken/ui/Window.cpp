#include <QWidget>
#include "rules/RecordRules.h"
