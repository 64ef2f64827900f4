#include "ui/common/PictureButton.h"
