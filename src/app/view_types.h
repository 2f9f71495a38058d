#pragma once
// The view types the program offers, in registration order. Each kind of window is
// added here once its view is built; a type that is not registered is not offered.
#include <memory>
#include <vector>

class CViewTemplate;

std::vector<std::unique_ptr<CViewTemplate>> MakeKelvorViewTemplates();
