#include <QtGui/QImage>
#include "cards/uses_qt.h"
