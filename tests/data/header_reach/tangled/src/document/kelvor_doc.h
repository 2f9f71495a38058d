#pragma once
#include "document/kelvor_doc_data.h"
