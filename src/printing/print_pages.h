#pragma once
// The print pages of a document: pages in positions 1 to 100 without gaps, ids from 1001 that
// are never reused, and a drawing order (the most recently added or made current first) in
// which the layout view hit-tests front to back and draws back to front.
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "printing/print_page.h"

class CPrintableDocument;

class CPrintPages {
public:
  static constexpr int MaxPages = 100;
  static constexpr int FirstId = 1001;

  explicit CPrintPages(CPrintableDocument* owner = nullptr) : m_owner(owner) {}
  CPrintPages(const CPrintPages&) = delete;
  CPrintPages& operator=(const CPrintPages&) = delete;
  virtual ~CPrintPages();

  // The document that owns the list; it is told before a page is deleted.
  CPrintableDocument* GetOwner() const { return m_owner; }
  // A list read apart from any document is given to one when the document takes it over.
  void SetOwner(CPrintableDocument* owner) { m_owner = owner; }
  int GetCount() const { return int(m_pages.size()); }
  // The page at a position 1..count, or null.
  CPrintPage* GetPage(int position) const;
  // The page with an id, or null.
  CPrintPage* FindPage(int id) const;

  // Creates a page at a position 1 to 100 with the next id, first adding any missing lower
  // positions; later pages move up one place. Null for a position outside 1 to 100, or when
  // the list already holds 100 pages.
  CPrintPage* AddPage(int position);
  // Deletes the page at a position 1..count; later pages move down one place.
  bool RemovePage(int position);
  void RemoveAllPages();
  // Renumbers a page ("Edit Print Page Number"): both positions 1..count. The drawing order
  // and the ids stay.
  bool MovePage(int from, int to);
  // Puts the page at the front of the drawing order.
  void MoveToFront(CPrintPage* page);

  // The pages in position order.
  class CPrintPageIter {
  public:
    explicit CPrintPageIter(const CPrintPages& pages) : m_pages(pages) {}
    virtual ~CPrintPageIter() = default;
    CPrintPage* First();
    CPrintPage* Next();  // null at the end

  private:
    const CPrintPages& m_pages;
    std::size_t m_place = 0;
  };

  // The pages in drawing order: First/Next from the front (frontmost first), Last/Prev from the
  // back (drawn back to front, so the current page comes last, on top).
  class CPageListIter {
  public:
    explicit CPageListIter(const CPrintPages& pages) : m_pages(pages), m_place(pages.m_drawingOrder.end()) {}
    virtual ~CPageListIter() = default;
    CPrintPage* First();
    CPrintPage* Next();
    CPrintPage* Last();
    CPrintPage* Prev();

  private:
    const CPrintPages& m_pages;
    std::list<CPrintPage*>::const_iterator m_place;
  };

private:
  void Renumber(std::size_t fromIndex);

  std::vector<std::unique_ptr<CPrintPage>> m_pages;  // index = position - 1
  std::map<int, CPrintPage*> m_byId;
  std::list<CPrintPage*> m_drawingOrder;
  CPrintableDocument* m_owner;
  int m_nextId = FirstId;
};
