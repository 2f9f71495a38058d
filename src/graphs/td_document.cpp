/*
 * Reads through a document pointer that may be null, so callers can pass a cast's result
 * unchecked.
 */
#include "graphs/td_document.h"

#include "document/kelvor_doc.h"
#include "model/kelvor_network.h"

CTDRoutes* GetDocumentTDRoutes(CKelvorDoc* doc) { return doc != nullptr ? &doc->GetNetwork().GetRoutes() : nullptr; }

int GetDocumentCurrentTDRouteId(CKelvorDoc* doc) {
  return doc != nullptr ? doc->GetDocData().GetCurrentTDRouteId() : -1;
}
