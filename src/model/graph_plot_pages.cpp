/*
 * Keeps an ordered list of graph pages, each with four places for links. A page stores link ids, 0
 * for an empty place, and looks the link up whenever it is asked. The list owns the pages and
 * numbers them from 1 by their order, so deletions and moves end in Renumber.
 */
#include "model/graph_plot_pages.h"

#include <iterator>
#include <stdexcept>

#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/validation_errors.h"

void CGraphPlotPage::SetPlotLink(int place, CKelvorLink* link) {
  if (place < 0 || place > 3) return;
  // A null link empties the place.
  m_linkIds[place] = link ? link->GetId() : 0;
}

CKelvorLink* CGraphPlotPage::GetPlotLink(int place) const {
  if (place < 0 || place > 3 || m_linkIds[place] == 0) return nullptr;
  return m_network->GetLinks()->FindLinkById(m_linkIds[place]);
}

// Counts the places whose link is found, not the ids stored.
int CGraphPlotPage::GetPlotCount() const {
  int n = 0;
  for (int place = 0; place < 4; ++place)
    if (GetPlotLink(place)) ++n;
  return n;
}

// One link may fill several places, so the search goes on after a match.
void CGraphPlotPage::RemoveLink(int linkId) {
  for (int& id : m_linkIds)
    if (id == linkId) id = 0;
}

CGraphPlotPage* CGraphPlotPages::AddPage() {
  auto* page = new CGraphPlotPage(m_network, GetCount() + 1);
  m_pages.push_back(page);
  return page;
}

CGraphPlotPage* CGraphPlotPages::GetPage(int position) const {
  if (position < 1 || position > GetCount()) return nullptr;
  return *std::next(m_pages.begin(), position - 1);
}

bool CGraphPlotPages::DeletePage(int position) {
  if (position < 1 || position > GetCount()) return false;
  auto it = std::next(m_pages.begin(), position - 1);
  delete *it;
  m_pages.erase(it);
  Renumber();
  return true;
}

void CGraphPlotPages::DeleteAllPages() {
  while (!m_pages.empty()) DeletePage(1);
}

void CGraphPlotPages::Renumber() {
  int n = 0;
  for (CGraphPlotPage* page : m_pages) page->m_number = ++n;
}

void CGraphPlotPages::MovePageUp(int position) {
  if (position < 2 || position > GetCount()) return;
  auto it = std::next(m_pages.begin(), position - 1);
  // Splicing relinks the list node, so pointers to the page stay valid.
  m_pages.splice(std::prev(it), m_pages, it);
  Renumber();
}

void CGraphPlotPages::MovePageDown(int position) {
  if (position < 1 || position > GetCount() - 1) return;
  auto it = std::next(m_pages.begin(), position - 1);
  // Splice inserts before its target, hence two steps on: for A B C and position 2 the target is
  // the end, giving A C B.
  m_pages.splice(std::next(it, 2), m_pages, it);
  Renumber();
}

int CGraphPlotPages::GetTotalPlots() const {
  int total = 0;
  for (const CGraphPlotPage* page : m_pages) total += page->GetPlotCount();
  return total;
}

// 300 graphs pass, 301 are refused.
std::string CGraphPlotPages::TotalPlotsError(int total) {
  if (total > kMaxGraphPlots) return "There can be no more than 300 graphs";
  return {};
}

// The flow group is ignored because the limit covers all pages together.
void CGraphPlotPages::Validate(int, CValidationErrors* errors) const {
  if (std::string message = TotalPlotsError(GetTotalPlots()); !message.empty())
    AddValidationError(errors, std::move(message), SeverityCannotRunTransyt, CategoryNetworkParameters, 6, 0);
}

void CGraphPlotPages::RemoveLinkFromPages(int linkId) {
  for (CGraphPlotPage* page : m_pages) page->RemoveLink(linkId);
}
