#pragma once
// Report definitions: the document's reports, each an ordered list of fragments with a title and
// a paper size, and the framework every fragment kind plugs into.
//
// Reports and fragments are held in position order; positions are 1-based and always run
// 1..count without gaps. Each report has a number and each fragment an id, issued by a counter of
// the list that holds it; the counter starts at 1001 and only counts up (deleting or clearing
// never resets it), so one list object never issues a value twice. Numbers and ids are not kept
// in files: reading makes the reports and fragments afresh, with new ones.
//
// Fragments are made by a factory from their kind number. The program installs its factory at
// start-up (InstallReportFragmentFactory); a list given no factory of its own asks the installed
// one. A kind the factory does not know gives no fragment: every caller checks for null.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CReportBodiesOwner;
class CReportDefinition;
class CReportDefinitions;
class CReportFragment;
class CReportFragments;

// The kinds of fragment. The number is kept in the document's report cards and selects the
// fragment's class, its option card and its options view.
enum EReportFragmentKind {
  kFragmentNetworkDiagram = 0,
  kFragmentStageSequenceDiagram = 1,
  kFragmentHeader = 2,
  kFragmentFooter = 3,
  kFragmentIntergreenTable = 4,
  kFragmentTransytCards = 5,
  kFragmentPrtFile = 6,
  kFragmentStageTimingsDiagram = 7,
  kFragmentTimeDistanceDiagram = 8,
  kFragmentFlowProfileGraphs = 9,
  kFragmentNodeResults = 10,
  kFragmentLinkResults = 11,
  kFragmentSummaryResults = 12,
  kFragmentUniformQueueGraphs = 13,
  kFragmentOffsetPIGraphs = 14,
  kFragmentPhaseIntergreenTable = 15,
  kFragmentPhaseIntergreenConversion = 16,
  kFragmentStagesDiagram = 17,
};
inline constexpr int kReportFragmentKindCount = 18;

// The name of a kind as the report builder lists it and a new fragment takes it; null for a
// number that is no kind.
const char* GetReportFragmentKindName(int kind);
// Headers and footers (kinds 2 and 3) render into every section of a report instead of its body.
inline bool IsHeaderFooterFragmentKind(int kind) { return kind == kFragmentHeader || kind == kFragmentFooter; }

// The widest picture a report page holds, in millimetres: a landscape A3 page less its 1-inch
// margins. A fragment's picture width typed by the user lies in 1 to this; the refusal names what
// is refused ("Stage box width") and the range; empty when allowed.
inline constexpr int kWidestReportPictureMm = 369;
std::string ReportPictureWidthError(const std::string& what, int millimetres);

// What a fragment renders from: the program's document. The report core knows nothing of it;
// the program's fragments resolve it to the document they were made for.
class CReportSourceDocument {
public:
  virtual ~CReportSourceDocument() = default;
};

// One fragment of a report: a piece of content (a table, a diagram, text, a header) with the
// options every kind has. Name, show name and landscape are set directly by the options views
// and the report cards.
class CReportFragment {
public:
  CReportFragment(CReportFragments* owner, int id, int position) : m_nPosition(position), m_nId(id), m_pOwner(owner) {}
  virtual ~CReportFragment() = default;
  CReportFragment(const CReportFragment&) = delete;
  CReportFragment& operator=(const CReportFragment&) = delete;

  // The kind number (EReportFragmentKind).
  virtual int GetKind() const = 0;
  // Called once by the report builder right after it adds the fragment, so that it can take its
  // starting values from the document. Nothing in the base.
  virtual void PrepareFromDocument(CReportSourceDocument* document) { (void)document; }
  // Writes the fragment's content into the section of the report being generated.
  virtual void Render(CReportSourceDocument* document, CReportBodiesOwner* section, CReportDefinition* report) = 0;

  std::string GetName() const { return m_strName; }
  int GetPosition() const { return m_nPosition; }
  int GetId() const { return m_nId; }
  CReportFragments* GetOwner() const { return m_pOwner; }

  int m_nPosition;
  int m_nId;
  // Written above the fragment's content while show name is set; the builder gives a new
  // fragment its kind's name.
  std::string m_strName;
  bool m_bShowName = true;
  CReportFragments* m_pOwner;
  // The report starts a new section whenever this changes from one fragment to the next;
  // headers and footers ignore it.
  bool m_bLandscape = false;
};

// Makes the fragment of a kind; null for a kind it does not know.
class CReportFragmentAbstractFactory {
public:
  virtual ~CReportFragmentAbstractFactory() = default;
  virtual CReportFragment* CreateFragment(int kind, CReportFragments* owner, int id, int position) = 0;
};

// The program's factory, installed once at start-up (null removes it); lists without a factory
// of their own create fragments through it.
void InstallReportFragmentFactory(CReportFragmentAbstractFactory* factory);
CReportFragmentAbstractFactory* GetInstalledReportFragmentFactory();

// An owning list of reports or fragments in position order, with a map by number and the counter
// that issues numbers. Key is the member that holds the number (a report's number, a fragment's
// id); every item has m_nPosition.
template <class T, int T::*Key>
class TReportPositionList {
public:
  class const_iterator {
  public:
    explicit const_iterator(typename std::vector<std::unique_ptr<T>>::const_iterator it) : m_it(it) {}
    T* operator*() const { return m_it->get(); }
    const_iterator& operator++() { ++m_it; return *this; }
    friend bool operator==(const const_iterator&, const const_iterator&) = default;

  private:
    typename std::vector<std::unique_ptr<T>>::const_iterator m_it;
  };

  TReportPositionList() = default;
  TReportPositionList(const TReportPositionList&) = delete;
  TReportPositionList& operator=(const TReportPositionList&) = delete;
  virtual ~TReportPositionList() {
    while (!m_items.empty()) m_items.pop_back();  // the last position first
  }

  int GetCount() const { return int(m_items.size()); }
  // The item at the position, null outside 1..count.
  T* GetAt(int position) const {
    return position >= 1 && position <= GetCount() ? m_items[std::size_t(position - 1)].get() : nullptr;
  }
  // The item of a number, null when the list holds none.
  T* FindByNumber(int number) const {
    const auto it = m_byNumber.find(number);
    return it == m_byNumber.end() ? nullptr : it->second;
  }
  const_iterator begin() const { return const_iterator(m_items.begin()); }
  const_iterator end() const { return const_iterator(m_items.end()); }

protected:
  // Exchanges the items with `other`; both counters go on from the higher of the two, so that
  // neither list issues a number one of its items already has.
  void SwapItems(TReportPositionList& other) {
    m_items.swap(other.m_items);
    m_byNumber.swap(other.m_byNumber);
    m_nNext = other.m_nNext = std::max(m_nNext, other.m_nNext);
  }
  int NextNumber() { return m_nNext++; }
  static bool CanInsertAt(int position, int count) { return position >= 1 && position <= count + 1; }
  // Puts the item at its position (1..count+1), moving the later ones one place on.
  T* Insert(std::unique_ptr<T> item) {
    T* raw = item.get();
    const std::size_t index = std::size_t(raw->m_nPosition - 1);
    m_items.insert(m_items.begin() + std::ptrdiff_t(index), std::move(item));
    m_byNumber[raw->*Key] = raw;
    Renumber(index + 1);
    return raw;
  }
  bool Remove(int position) {
    if (!GetAt(position)) return false;
    const std::size_t index = std::size_t(position - 1);
    std::unique_ptr<T> item = std::move(m_items[index]);
    m_items.erase(m_items.begin() + std::ptrdiff_t(index));
    m_byNumber.erase(item.get()->*Key);
    Renumber(index);
    return true;
  }
  bool Move(int from, int to) {
    if (!GetAt(from) || !GetAt(to)) return false;
    std::unique_ptr<T> item = std::move(m_items[std::size_t(from - 1)]);
    m_items.erase(m_items.begin() + (from - 1));
    m_items.insert(m_items.begin() + (to - 1), std::move(item));
    Renumber(0);
    return true;
  }

private:
  void Renumber(std::size_t from) {
    for (std::size_t i = from; i < m_items.size(); ++i) m_items[i]->m_nPosition = int(i + 1);
  }

  std::vector<std::unique_ptr<T>> m_items;  // index = position - 1
  std::map<int, T*> m_byNumber;            // not owning
  int m_nNext = 1001;
};

// The fragments of one report.
class CReportFragments : public TReportPositionList<CReportFragment, &CReportFragment::m_nId> {
public:
  // Null: the installed factory, asked at every creation.
  explicit CReportFragments(CReportFragmentAbstractFactory* factory = nullptr) : m_pFactory(factory) {}

  // Makes a fragment of the kind with the next id and puts it at the position (1..count+1).
  // Null, with nothing inserted, for a kind the factory does not know or a position outside
  // 1..count+1 (an id is spent either way).
  CReportFragment* CreateFragment(int position, int kind);
  // False, nothing changed, for a position outside 1..count; else the fragment is deleted and
  // the later ones move up.
  bool DeleteFragment(int position) { return Remove(position); }
  // The fragment at `from` ends at `to`, the others keeping their order. False, nothing changed,
  // when either is outside 1..count.
  bool MoveToPosition(int from, int to) { return Move(from, to); }
  CReportFragment* GetFragment(int position) const { return GetAt(position); }
  int NextId() { return NextNumber(); }

private:
  CReportFragmentAbstractFactory* m_pFactory;  // not owned
};

// One report.
class CReportDefinition {
public:
  CReportDefinition(CReportDefinitions* owner, int number, int position, CReportFragmentAbstractFactory* factory)
      : m_fragments(factory), m_nPosition(position), m_nNumber(number), m_pOwner(owner) {}
  virtual ~CReportDefinition() = default;
  CReportDefinition(const CReportDefinition&) = delete;
  CReportDefinition& operator=(const CReportDefinition&) = delete;

  std::string GetTitle() const { return m_strTitle; }

  CReportFragments m_fragments;
  int m_nPosition;
  int m_nNumber;
  CReportDefinitions* m_pOwner;
  // The builder gives a new report "<Enter Report %d Title Here>".
  std::string m_strTitle;
  // 0 A4, 1 A3 (CReportDocumentProperties).
  int m_nPaperSize = 0;
};

// The document's reports.
class CReportDefinitions : public TReportPositionList<CReportDefinition, &CReportDefinition::m_nNumber> {
public:
  // The factory is handed to every report made here; null: the installed one.
  explicit CReportDefinitions(CReportFragmentAbstractFactory* factory = nullptr) : m_pFactory(factory) {}

  // A new empty report with the next number at the position (1..count+1); null, with nothing
  // made, outside that range.
  CReportDefinition* CreateDefinition(int position);
  // False, nothing changed, outside 1..count; else the report goes with its fragments.
  bool DeleteDefinition(int position) { return Remove(position); }
  // Every report goes; the counter stays where it was.
  void DeleteAll();
  CReportDefinition* GetDefinition(int position) const { return GetAt(position); }
  // Exchanges all reports with `other` (each report then names its new list as owner); both
  // objects stay where they are. A load or an undo replaces the document's reports this way.
  void SwapContents(CReportDefinitions& other);

private:
  CReportFragmentAbstractFactory* m_pFactory;  // not owned
};
