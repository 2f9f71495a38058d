#include "document/kelvor_doc.h"
