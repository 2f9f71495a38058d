/*
 * Keeps the print pages in three containers that must agree: m_pages owns them in position order,
 * while m_byId and m_drawingOrder point at the same objects. Adding or removing a page changes all
 * three, MovePage only the first and MoveToFront only the last.
 */
#include "printing/print_pages.h"

#include <algorithm>

#include "printing/printable_document.h"

CPrintPages::~CPrintPages() { RemoveAllPages(); }

CPrintPage* CPrintPages::GetPage(int position) const {
  if (position < 1 || position > GetCount()) return nullptr;
  return m_pages[std::size_t(position - 1)].get();
}

CPrintPage* CPrintPages::FindPage(int id) const {
  const auto found = m_byId.find(id);
  return found == m_byId.end() ? nullptr : found->second;
}

void CPrintPages::Renumber(std::size_t fromIndex) {
  for (std::size_t i = fromIndex; i < m_pages.size(); ++i) m_pages[i]->m_position = int(i + 1);
}

CPrintPage* CPrintPages::AddPage(int position) {
  if (position < 1 || position > MaxPages || GetCount() >= MaxPages) return nullptr;
  while (GetCount() < position - 1) AddPage(GetCount() + 1);
  // On a new list AddPage(3) has already made pages 1 and 2 with the ids 1001 and 1002, so this
  // page gets 1003.
  auto page = std::make_unique<CPrintPage>(this, position, m_nextId++);
  CPrintPage* added = page.get();
  m_pages.insert(m_pages.begin() + (position - 1), std::move(page));
  Renumber(std::size_t(position));
  m_byId[added->GetId()] = added;
  m_drawingOrder.push_front(added);
  return added;
}

bool CPrintPages::RemovePage(int position) {
  CPrintPage* page = GetPage(position);
  if (!page) return false;
  // The owner is told while the page still exists, so that it can drop its pointer.
  if (m_owner) m_owner->PrintPageRemoving(page);
  m_byId.erase(page->GetId());
  m_drawingOrder.remove(page);
  m_pages.erase(m_pages.begin() + (position - 1));  // deletes the page
  Renumber(std::size_t(position - 1));
  return true;
}

void CPrintPages::RemoveAllPages() {
  while (!m_pages.empty()) RemovePage(GetCount());
}

bool CPrintPages::MovePage(int from, int to) {
  if (!GetPage(from) || !GetPage(to)) return false;
  auto page = std::move(m_pages[std::size_t(from - 1)]);
  m_pages.erase(m_pages.begin() + (from - 1));
  // The target is the place after the removal: moving 2 to 4 in A B C D gives A C D B.
  m_pages.insert(m_pages.begin() + (to - 1), std::move(page));
  Renumber(0);
  return true;
}

void CPrintPages::MoveToFront(CPrintPage* page) {
  // Every list starts its ids at 1001, so a page of another list can have the same id; comparing
  // the pointer refuses it.
  if (!page || FindPage(page->GetId()) != page) return;
  m_drawingOrder.remove(page);
  m_drawingOrder.push_front(page);
}

CPrintPage* CPrintPages::CPrintPageIter::First() {
  m_place = 0;
  return Next();
}

CPrintPage* CPrintPages::CPrintPageIter::Next() {
  if (m_place >= m_pages.m_pages.size()) return nullptr;
  return m_pages.m_pages[m_place++].get();
}

CPrintPage* CPrintPages::CPageListIter::First() {
  m_place = m_pages.m_drawingOrder.begin();
  return m_place == m_pages.m_drawingOrder.end() ? nullptr : *m_place;
}

// The iterator rests on the page last returned, so removing that page or moving it to the front
// during a walk invalidates m_place.
CPrintPage* CPrintPages::CPageListIter::Next() {
  if (m_place == m_pages.m_drawingOrder.end()) return nullptr;
  ++m_place;
  return m_place == m_pages.m_drawingOrder.end() ? nullptr : *m_place;
}

CPrintPage* CPrintPages::CPageListIter::Last() {
  m_place = m_pages.m_drawingOrder.end();
  return Prev();
}

// Stepping past the front parks at the end, so a further Prev starts again from the back.
CPrintPage* CPrintPages::CPageListIter::Prev() {
  if (m_place == m_pages.m_drawingOrder.begin()) {
    m_place = m_pages.m_drawingOrder.end();
    return nullptr;
  }
  --m_place;
  return *m_place;
}
