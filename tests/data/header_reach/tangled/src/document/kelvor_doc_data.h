#pragma once
#include "model/kelvor_network.h"
