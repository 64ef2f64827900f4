#include <qlabel.h>
