/*
 * Collects the problems found while checking a network and gives the text and sort order for
 * listing them. Errors enter through AddError, which has CreateError build the entry, stores it in
 * the list that owns it and keeps a tally per severity. Network entries reach their network
 * through the owning list, which they need to name and order link inflows. One network list is
 * kept per flow group, made on first request. CValidationPass numbers a stretch of checking on the
 * current thread.
 */
#include "model/validation_errors.h"

#include <atomic>
#include <cstring>

#include "model/kelvor_network.h"
#include "model/link_connectors.h"
#include "model/kelvor_link.h"

CValidationError::CValidationError(CValidationErrors* owner, std::string text, int severity, int category,
                                   int pageCode, ValidationItem item)
    : m_text(std::move(text)), m_severity(severity), m_category(category), m_pageCode(pageCode), m_item(item),
      m_owner(owner) {}

std::string CValidationError::GetObjectText() const { return GetCategoryText() + " " + GetObjectIdText(); }

// Reduces strcmp to -1, 0 or 1. The order is by byte, so "Link 10" comes before "Link 9".
static int CompareStrings(const std::string& a, const std::string& b) {
  int c = std::strcmp(a.c_str(), b.c_str());
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CValidationError::CompareObject(const CValidationError& other) const {
  return CompareStrings(GetObjectText(), other.GetObjectText());
}
int CValidationError::CompareText(const CValidationError& other) const { return CompareStrings(m_text, other.m_text); }
int CValidationError::CompareSeverity(const CValidationError& other) const {
  return m_severity < other.m_severity ? -1 : (m_severity > other.m_severity ? 1 : 0);
}

// Null when the entry has no owner or its owner is not a network list, so callers must test the
// result.
CKelvorNetwork* CNetworkValidationError::GetNetwork() const {
  auto* list = dynamic_cast<CNetworkValidationErrors*>(m_owner);
  return list ? list->GetNetwork() : nullptr;
}

std::string CNetworkValidationError::GetSeverityText() const {
  switch (m_severity) {
    case 0: return "Warning";
    case 1: return "Cannot run TRANSYT";
    case 2: return "Cannot create TRANSYT file";
    default: return {};
  }
}

std::string CNetworkValidationError::GetCategoryText() const {
  switch (m_category) {
    case 1: return "Network Parameters";
    case 2: return "Node";
    case 3: return "Link";
    case 4: return "Link Inflow";
    case 5: return "Program Options";
    default: return {};
  }
}

// For category 4 the item is a connector key, looked up again at each use; callers must handle
// null.
static CKelvorLinkConnector* FindConnectorOf(CKelvorNetwork* network, ValidationItem key) {
  if (!network || !network->GetLinkConnectors()) return nullptr;
  return network->GetLinkConnectors()->FindConnector(key);
}

// Category 2 with item 12 gives "12", and with item 0 "(Unspecific)". Categories without an object
// id give an empty string.
std::string CNetworkValidationError::GetObjectIdText() const {
  switch (m_category) {
    case 2:
    case 3:
      return m_item <= 0 ? std::string("(Unspecific)") : FormatMessage("%d", m_item);
    case 4: {
      CKelvorLinkConnector* c = FindConnectorOf(GetNetwork(), m_item);
      if (!c) return "(Unspecific)";
      return FormatMessage("from link %d into link %d", c->GetInLink()->GetNumber(), c->GetOutLink()->GetNumber());
    }
    default: return {};
  }
}

// Entries of different categories sort by their text, so "Link 5" precedes "Node 2". Within a
// category the item numbers decide, which puts link 9 before link 10 where text order would not.
int CNetworkValidationError::CompareObject(const CValidationError& other) const {
  if (m_category != other.GetCategory()) return CValidationError::CompareObject(other);
  if (m_category != 4) {
    ValidationItem d = m_item - other.GetItem();
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
  }
  CKelvorLinkConnector* a = FindConnectorOf(GetNetwork(), m_item);
  const auto* o = dynamic_cast<const CNetworkValidationError*>(&other);
  CKelvorLinkConnector* b = FindConnectorOf(o ? o->GetNetwork() : GetNetwork(), other.GetItem());
  // Inflows whose connector is not found sort first and equal to one another.
  if (!a && !b) return 0;
  if (!a) return -1;
  if (!b) return 1;
  // In links decide first, out links break ties. Only the sign counts: in links 12 and 9 return 3.
  int d = a->GetInLink()->GetNumber() - b->GetInLink()->GetNumber();
  if (d == 0) d = a->GetOutLink()->GetNumber() - b->GetOutLink()->GetNumber();
  return d;
}

// Only severity 2 stands apart; 0 and 1 compare as equal.
int CNetworkValidationError::CompareSeverity(const CValidationError& other) const {
  bool thisStops = m_severity == 2, otherStops = other.GetSeverity() == 2;
  if (thisStops && !otherStops) return 1;
  if (otherStops && !thisStops) return -1;
  return 0;
}

thread_local std::uint64_t CValidationPass::t_current = 0;

namespace {
std::atomic<std::uint64_t> g_lastValidationPass{0};
}  // namespace

// Only the outermost pass on a thread takes a number. A nested one finds t_current nonzero, shares
// that number and leaves it in place when destroyed. The increment comes before the read, so
// numbers start at 1 and 0 can mean that no pass is running.
CValidationPass::CValidationPass() : m_outermost(t_current == 0) {
  if (m_outermost) t_current = ++g_lastValidationPass;
}

CValidationPass::~CValidationPass() {
  if (m_outermost) t_current = 0;
}

// An entry sits in either m_errors or m_spare, never both, or it would be deleted twice.
CValidationErrors::~CValidationErrors() {
  for (CValidationError* e : m_errors) delete e;
  for (CValidationError* e : m_spare) delete e;
}

CValidationError* CValidationErrors::CreateError(std::string text, int severity, int category, int pageCode,
                                                 ValidationItem item) {
  return MakeEntry<CValidationError>(std::move(text), severity, category, pageCode, item);
}

CValidationError* CValidationErrors::AddError(std::string text, int severity, int category, int pageCode,
                                              ValidationItem item) {
  CValidationError* e = CreateError(std::move(text), severity, category, pageCode, item);
  m_errors.push_back(e);
  // The tally must change wherever m_errors does, as CountBySeverity answers from it for 0 to 2.
  // Other severities are stored but not tallied.
  if (const int s = e->GetSeverity(); s >= 0 && s < 3) ++m_severityCounts[s];
  m_changed = true;
  return e;
}

// Ownership passes with the pointers, so this list must be emptied without deleting. Spare entries
// stay behind. The target must be a different list.
void CValidationErrors::MoveEntriesTo(CValidationErrors& into) {
  into.m_errors.insert(into.m_errors.end(), m_errors.begin(), m_errors.end());
  m_errors.clear();
  for (int s = 0; s < 3; ++s) {
    into.m_severityCounts[s] += m_severityCounts[s];
    m_severityCounts[s] = 0;
  }
  into.m_changed = true;
  m_changed = true;
}

// The entries are not freed, so a pointer obtained before this call may later describe another
// error.
void CValidationErrors::Clear() {
  // Kept so that the entries made next reuse them in the order they were made.
  m_spare.insert(m_spare.end(), m_errors.rbegin(), m_errors.rend());
  m_errors.clear();
  for (int& count : m_severityCounts) count = 0;
  m_changed = true;
}

// Severities outside 0 to 2 have no tally and are counted by walking the list.
int CValidationErrors::CountBySeverity(int severity) const {
  if (severity >= 0 && severity < 3) return m_severityCounts[severity];
  int n = 0;
  for (const CValidationError* e : m_errors)
    if (e->GetSeverity() == severity) ++n;
  return n;
}

CValidationError* CNetworkValidationErrors::CreateError(std::string text, int severity, int category,
                                                        int pageCode, ValidationItem item) {
  return MakeEntry<CNetworkValidationError>(std::move(text), severity, category, pageCode, item);
}

// A null list is allowed: nothing is recorded and null is returned.
CValidationError* AddValidationError(CValidationErrors* errors, std::string text, int severity, int category,
                                     int pageCode, ValidationItem item) {
  if (!errors) return nullptr;
  return errors->AddError(std::move(text), severity, category, pageCode, item);
}

CNetworkValidationFlowGroupErrors::~CNetworkValidationFlowGroupErrors() { RemoveAll(); }

// The returned list belongs to this object and is valid until Remove or RemoveAll deletes it.
CNetworkValidationErrors* CNetworkValidationFlowGroupErrors::GetErrors(int flowGroupId) {
  auto it = m_lists.find(flowGroupId);
  if (it != m_lists.end()) return it->second;
  auto* list = new CNetworkValidationErrors(m_network);
  m_lists.emplace(flowGroupId, list);
  return list;
}

void CNetworkValidationFlowGroupErrors::Remove(int flowGroupId) {
  auto it = m_lists.find(flowGroupId);
  if (it == m_lists.end()) return;
  delete it->second;
  m_lists.erase(it);
}

void CNetworkValidationFlowGroupErrors::RemoveAll() {
  for (auto& [id, list] : m_lists) delete list;
  m_lists.clear();
}
