#pragma once
// Converting report files to PDF with LibreOffice, for the tests that read the PDF back (with or
// without GoogleTest).
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/process.h"

namespace report_test {

// Converts the files to PDF beside them in the folder with LibreOffice (headless, in a private
// profile under the folder named after the first file, so that tests running at the same time
// never share one: a second LibreOffice on a profile in use hands its work to the first, or
// fails). One call converts every file: starting LibreOffice costs more than converting. It
// exits with 0 also when a conversion fails, so the PDF files are what tells. A first start on a
// new profile has once ended at once without converting anything (in a fresh-machine run of the
// whole suite); when a PDF is missing, LibreOffice is started once more on a second profile.
// Returns empty when every PDF was written, otherwise what went wrong.
inline std::string ConvertWithLibreOffice(const std::string& soffice, const std::filesystem::path& folder,
                                          const std::vector<std::string>& files) {
  namespace fs = std::filesystem;
  const auto allWritten = [&] {
    for (const std::string& file : files) {
      const fs::path pdf = folder / (fs::path(file).stem().string() + ".pdf");
      std::error_code ec;
      if (!fs::exists(pdf, ec) || fs::file_size(pdf, ec) == 0) return false;
    }
    return true;
  };
  std::string ended;
  for (const char* attempt : {"", "-again"}) {
    const fs::path profile =
        folder / ("libreoffice-profile-" + fs::path(files.front()).stem().string() + attempt);
    std::vector<std::string> args = {"-env:UserInstallation=file://" + profile.string(),
                                     "--headless", "--norestore", "--convert-to", "pdf", "--outdir", folder.string()};
    args.insert(args.end(), files.begin(), files.end());
    kelvor::CChildProcess office;
    if (!office.Start(soffice, args, folder.string()))
      return "LibreOffice did not start: errno " + std::to_string(office.StartError());
    if (office.Wait(std::chrono::minutes(8)) != kelvor::CChildProcess::WaitResult::Exited)
      return "LibreOffice did not finish";
    if (allWritten()) return {};
    ended = office.ExitedNormally() ? "exit code " + std::to_string(office.ExitCode())
                                    : "signal " + std::to_string(office.TermSignal());
  }
  return "LibreOffice wrote no PDF of " + files.front() + " twice; it ended with " + ended;
}

}  // namespace report_test
