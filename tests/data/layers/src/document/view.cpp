#include <QWidget>
#include "model/good.h"
