#include "settings/AppPaths.h"
#  include  <QDialog>
