#pragma once
// What the time-distance windows read of the program's document: the network's routes and the
// current route's id (-1 for none, and without a document).
class CKelvorDoc;
class CTDRoutes;

CTDRoutes* GetDocumentTDRoutes(CKelvorDoc* doc);
int GetDocumentCurrentTDRouteId(CKelvorDoc* doc);
