#pragma once
// Opening the user guide (a PDF beside the program unless the settings say otherwise),
// with the offer to look for it when it is not found.
#include <string>

#include "document/user_prompts.h"

class CPreferences;

// The guide's full name from the settings; exeFolder is used when no folder is set.
std::string UserGuideFullName(const CPreferences& prefs, const std::string& exeFolder);
void OpenUserGuide(CPreferences& prefs, CUserPrompts& prompts, CShellOpener& shell,
                   const std::string& exeFolder);
