#include "app/user_guide.h"

#include "model/preferences.h"

#include <filesystem>
#include <system_error>

namespace {
const char kDefaultGuide[] = "Kelvor V2 User Guide.pdf";
const char kWhat[] = "The User Guide";

std::string WithoutTrailingSlash(std::string folder) {
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder;
}
}  // namespace

std::string UserGuideFullName(const CPreferences& prefs, const std::string& exeFolder) {
  std::string file = prefs.GetUserGuideFileName();
  if (file.empty()) file = kDefaultGuide;
  std::string folder = WithoutTrailingSlash(prefs.GetUserGuidePath());
  if (folder.empty()) folder = WithoutTrailingSlash(exeFolder);
  return folder + "/" + file;
}

void OpenUserGuide(CPreferences& prefs, CUserPrompts& prompts, CShellOpener& shell,
                   const std::string& exeFolder) {
  const std::string fullName = UserGuideFullName(prefs, exeFolder);
  // The desktop's answer may come later (no program for PDF files, no answer at all): the user is
  // told then, with where the guide is.
  const auto notShown = [&prompts](const std::string& file) {
    return [&prompts, file](const std::string& why) { prompts.ShowMessage(FileNotShownMessage(kWhat, file, why)); };
  };
  if (shell.OpenWatched(fullName, notShown(fullName))) return;
  // The guide is there but the desktop has no program for PDF files: saying it cannot be found
  // would send the user looking for a file they have.
  std::error_code error;
  if (std::filesystem::is_regular_file(fullName, error)) {
    const std::string why = shell.WhyNotOpened();
    notShown(fullName)(why.empty() ? std::string("a program for PDF files is needed to read it") : why);
    return;
  }
  if (!prompts.AskYesNo("The User Guide could not be found at:\n" + fullName + "\n\n" +
                        "Do you want to locate the user guide yourself ?"))
    return;
  const auto chosen =
      prompts.AskOpenFileName("Find User Guide", "PDF Documents (*.pdf)", ".pdf");
  if (!chosen) return;
  if (!shell.OpenWatched(*chosen, notShown(*chosen))) {
    prompts.ShowMessage("The User Guide could not be opened.");
    return;
  }
  const size_t slash = chosen->rfind('/');
  prefs.UserGuideFileName = slash == std::string::npos ? *chosen : chosen->substr(slash + 1);
  prefs.UserGuidePath = slash == std::string::npos ? std::string() : chosen->substr(0, slash);
}
