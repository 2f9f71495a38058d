#pragma once
// The card loader: rebuilds a document from card lines (a ".kvr" file, an undo snapshot, or the
// lines converted from a TRANSYT deck), in the order the document writer writes them.
//
//   CKelvorFileReader reader(content, stream);
//   reader.Read(undoMode);                     // throws on a fatal problem
//   reader.GetFileDataErrors();                // what the load tolerated, for the caller to show
//   reader.GetViewPlacements();                // the saved views, for the caller to reopen
//
// The load goes into a fresh document; the document passed in is replaced (SwapContent) only
// when the whole load has succeeded, so a failed open or restore leaves it exactly as it was.
//
// Fatal problems throw, all derived from std::runtime_error: errIncompatibleSchema for a later
// schema; errCorruptCardData (and errExpectedCardNotFound) for damaged, inconsistent or
// truncated data, counts and positions outside their ranges included; std::range_error from a
// model operation the loader does not guard. Anything else the model raises is turned into
// errCorruptCardData, so a caller that catches std::runtime_error catches every load failure.
// Tolerable problems are recorded in GetFileDataErrors() and the load goes on.
//
// Damaged and hostile files. Every reference a card makes is checked against the collection it
// must belong to before the model takes it: a stage, link delay, bonus green, link intergreen or
// phases-of-a-link card naming a link of another node is recorded and left out (the model keeps
// such pointers only for its own node's links); unknown links and nodes are refused or recorded
// as before. Counts make no more values than their line holds (CCardFields::IntList); a list
// card whose count exceeds its line (NLIST, HILCL, ROUTE, STSEQ) is refused. A MLINK master
// position outside 0..the minor-link count is refused (the writer refuses it too). Values the
// writer clamps are clamped on reading with a warning: diagram coordinates beyond
// ±kDiagramExtent (POINT, VECT, LABEL) and a cycle time below kMinimumCycleTime (NETFG). The
// integrity card (FITGR) is written for other programs: only its absence is reported.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cards/card_view_position.h"
#include "cards/file_data_errors.h"

class CCardStream;
class CKelvorDocContent;
class CKelvorNetwork;
class CKelvorNode;
class CStoredResultCards;

// Card-number codes of file-data errors (the TRANSYT cards the review dialog points at).
enum EFileDataCardCode {
  CardCodeNone = -1,
  CardCodeNodeList = 2,
  CardCodeSignal = 10,   // the node's signal cards, 11 to 23
  CardCodeLinkDelay = 31,
  CardCodeLinkInflow = 32,
  CardCodeGraphPage = 35
};

class CKelvorCardLoader {
public:
  explicit CKelvorCardLoader(CKelvorDocContent& document);
  CKelvorCardLoader(const CKelvorCardLoader&) = delete;
  CKelvorCardLoader& operator=(const CKelvorCardLoader&) = delete;
  virtual ~CKelvorCardLoader();

  // Reads the whole deck into a fresh document and swaps it in. In undo mode the selection of
  // nodes and links stays as it is, and no view positions or stored results are read.
  void Load(CCardStream* stream, bool undoMode);
  // The same without the swap: the fresh document, its print pages reporting to the given
  // document's owner and its report block of the same kind. Nothing of the given document
  // changes, so another thread may read into content while nobody else touches `document`.
  std::unique_ptr<CKelvorDocContent> LoadApart(CCardStream* stream, bool undoMode);

  // Records a tolerable problem (kind 0, an error that blocks Accept in the card-error review).
  void AddFileDataError(const std::string& message, int cardNumber, int key);
  CFileDataErrors& GetFileDataErrors() { return m_errors; }
  const CFileDataErrors& GetFileDataErrors() const { return m_errors; }

  // Where the stored TRANSYT results are read when the file holds them (none: they are left
  // unread, with a warning).
  void SetStoredResults(CStoredResultCards* results) { m_results = results; }
  // The view position cards of the file (empty in undo mode), in file order.
  const std::vector<CViewPlacement>& GetViewPlacements() const { return m_views; }
  // The schema and version texts of the file.
  const std::string& GetSchema() const { return m_schema; }
  const std::string& GetVersion() const { return m_version; }
  // What the document held before a load swapped the fresh content in (null before a load): the
  // caller may free it when it likes, else it goes with the loader.
  std::unique_ptr<CKelvorDocContent> TakePreviousContent();

private:
  struct CLoad;
  CKelvorDocContent& m_document;
  std::unique_ptr<CKelvorDocContent> m_previous;
  CFileDataErrors m_errors;
  CStoredResultCards* m_results = nullptr;
  std::vector<CViewPlacement> m_views;
  std::string m_schema;
  std::string m_version;
};

// The loader used to open documents and restore undo snapshots.
class CKelvorFileReader : public CKelvorCardLoader {
public:
  CKelvorFileReader(CKelvorDocContent& document, CCardStream& stream) : CKelvorCardLoader(document), m_stream(stream) {}
  void Read(bool undoMode) { Load(&m_stream, undoMode); }

private:
  CCardStream& m_stream;
};

// Opens the document file at `path` into `document` (replaced only on success). Throws as Load
// does, and std::runtime_error "This file could not be opened" when the file cannot be read.
// Tolerated problems are appended to `problems` and the saved views to `views` (either may be
// null).
void OpenKelvorFile(const std::string& path, CKelvorDocContent& document, CFileDataErrors* problems = nullptr,
                    std::vector<CViewPlacement>* views = nullptr, CStoredResultCards* results = nullptr);

// Restores an undo snapshot (WriteKelvorSnapshot) into `document`, replaced only on success.
void RestoreKelvorSnapshot(std::string_view snapshot, CKelvorDocContent& document);
// The same, handing back what `document` held before, for the caller to free when it likes (a
// large network's teardown need not hold up the views).
std::unique_ptr<CKelvorDocContent> RestoreKelvorSnapshotKeepingPrevious(std::string_view snapshot,
                                                                         CKelvorDocContent& document);
// An undo snapshot read into content of its own that belongs to no document (print pages without
// an owner, the report block as stored lines, no selection): what a thread reads ahead of an
// Undo or Redo. Throws as Load does.
std::unique_ptr<CKelvorDocContent> ReadKelvorSnapshotApart(std::string_view snapshot);
