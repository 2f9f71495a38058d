#pragma once
// The view types the program offers, in registration order: every kind of window that
// opens on its own. A type that is not registered is not offered.
#include <memory>
#include <vector>

class CViewTemplate;

std::vector<std::unique_ptr<CViewTemplate>> MakeKelvorViewTemplates();
