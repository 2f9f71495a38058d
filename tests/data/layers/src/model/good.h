#pragma once
#include "platform/base.h"
#include <vector>
