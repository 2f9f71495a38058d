#pragma once
// The program's document of the report benchmarks: a Qt object, so a core application is made
// once for the whole run when there is none.
#include <QCoreApplication>
#include <memory>

#include "app/kelvor_document_files.h"
#include "document/kelvor_doc.h"

inline std::unique_ptr<CKelvorDoc> MakeBenchReportDocument() {
  static std::unique_ptr<QCoreApplication> app;
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "bench_reports";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QCoreApplication>(argc, argv);
  }
  return std::make_unique<CKelvorDoc>(std::shared_ptr<CDocumentFiles>(MakeDocumentFiles()));
}
