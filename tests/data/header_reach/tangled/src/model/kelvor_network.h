#pragma once
#include "model/nodes.h"
