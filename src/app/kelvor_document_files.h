#pragma once
// The program's file formats behind the document's CDocumentFiles: documents through the card
// files, TRANSYT data files through the deck builder and the import.
#include <memory>

#include "document/document_files.h"

std::unique_ptr<CDocumentFiles> MakeDocumentFiles();
