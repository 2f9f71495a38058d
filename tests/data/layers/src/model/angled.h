#pragma once
#include <document/kelvor_doc.h>
