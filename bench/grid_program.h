#pragma once
// The program itself, offscreen, with its main window shown and the street grid of bench_scale
// (signalled nodes 55 mm apart, four links a node, connectors, flows, two stages a node, results
// for every link) written to a file and opened as a person opens it. For the benchmarks that
// measure what the program does through its own window.
#include <QApplication>

#include <cstdio>
#include <memory>
#include <string>

#include <unistd.h>

#include "../tests/diagram/layout_fixtures.h"
#include "app/kelvor_document_files.h"
#include "app/main_frame.h"
#include "app_test_support.h"
#include "document_fixture.h"

namespace grid_program {

constexpr const char* kVersion = "2, 13, 0, 0";
constexpr int kSpacing = 550;

// Writes the grid of about `links` links (four a node, five columns to four rows) with its results.
inline bool WriteStreetGrid(int links, const std::string& path) {
  const int nodes = links / 4;
  int columns = 1;
  while (columns * columns * 4 < nodes * 5) ++columns;
  const int rows = nodes / columns;
  document_fixture::CPlainStoredResults results;
  CKelvorDocContent built;
  layout_fixtures::StreetGridNetwork(columns, rows, kSpacing, &built);
  try {
    SaveKelvorFile(path, built, kVersion, SaveTypeDocument, {}, true, &results);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), e.what());
    return false;
  }
  return true;
}

// The process's resident memory, MB.
inline double ResidentMegabytes() {
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Lets the program do what is waiting for it: posted events, timers due, repaints.
inline void Settle() {
  for (int i = 0; i < 3; ++i) {
    QApplication::processEvents(QEventLoop::AllEvents);
    QApplication::sendPostedEvents();
  }
}

struct CProgram {
  TestServices t = MakeTestServices();
  std::unique_ptr<CKelvorApp> app;
  std::string path;

  // The program at start-up without a document, its main window shown at 1600 x 1000.
  CProgram() {
    t.user->Write("MainWindow", "BlankFileOnStartUp", "0");
    app = std::make_unique<CKelvorApp>(std::move(t.services));
    app->InitInstance({});
    app->MainFrame()->resize(1600, 1000);
    app->MainFrame()->show();
    Settle();
  }
  ~CProgram() {
    app->CloseAllDocuments();
    Settle();
    app->ExitInstance(0);
    app.reset();
    if (!path.empty()) std::remove(path.c_str());
  }
  CProgram(const CProgram&) = delete;
  CProgram& operator=(const CProgram&) = delete;

  // The grid of `links` links written and opened with File > Open's code; null when it fails.
  CKelvorDoc* OpenGrid(int links) {
    path = "/tmp/kelvor_grid_program_" + std::to_string(::getpid()) + "_" + std::to_string(links) + ".kvr";
    if (!WriteStreetGrid(links, path)) return nullptr;
    auto* doc = dynamic_cast<CKelvorDoc*>(app->OpenDocumentFile(path));
    Settle();
    return doc;
  }
  CKelvorDoc* Doc() const { return dynamic_cast<CKelvorDoc*>(app->GetDocument()); }
};

}  // namespace grid_program
