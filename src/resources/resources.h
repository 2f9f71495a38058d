#pragma once
// The program's own artwork, compiled into it.
#include <QIcon>

// The icon of an SVG of the resources folder: KelvorIcon("toolbar", "zoom_in").
QIcon KelvorIcon(const char* folder, const char* name);
