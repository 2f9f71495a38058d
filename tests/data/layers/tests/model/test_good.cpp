#include "model/good.h"
#include <platform/base.h>
#include <gtest/gtest.h>
