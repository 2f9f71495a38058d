#pragma once
// Pages of four TRANSYT graphs, each place naming a link by id (so renumbering a link leaves the
// pages alone).
#include <list>
#include <string>

class CKelvorNetwork;
class CKelvorLink;
class CValidationErrors;

inline constexpr int kMaxGraphPlots = 300;

class CGraphPlotPage {
public:
  CGraphPlotPage(CKelvorNetwork* network, int number) : m_network(network), m_number(number) {}
  virtual ~CGraphPlotPage() = default;

  void SetPlotLink(int place, CKelvorLink* link);
  CKelvorLink* GetPlotLink(int place) const;
  bool IsEmpty() const { return GetPlotCount() == 0; }
  int GetPlotCount() const;
  void RemoveLink(int linkId);
  int GetNumber() const { return m_number; }

private:
  friend class CGraphPlotPages;
  int m_linkIds[4] = {0, 0, 0, 0};
  CKelvorNetwork* m_network;
  int m_number;
};

class CGraphPlotPages {
public:
  explicit CGraphPlotPages(CKelvorNetwork* network) : m_network(network) {}
  CGraphPlotPages(const CGraphPlotPages&) = delete;
  CGraphPlotPages& operator=(const CGraphPlotPages&) = delete;
  virtual ~CGraphPlotPages() { DeleteAllPages(); }

  CGraphPlotPage* AddPage();
  CGraphPlotPage* GetPage(int position) const;
  bool DeletePage(int position);
  void DeleteAllPages();
  // Moves change only the order; page numbers are renumbered by position so that reports and
  // deletion, which name pages by number, stay right.
  void MovePageUp(int position);
  void MovePageDown(int position);
  int GetCount() const { return static_cast<int>(m_pages.size()); }
  int GetTotalPlots() const;
  static std::string TotalPlotsError(int total);  // the message CheckTotalPlots refuses with, or empty
  void Validate(int flowGroupId, CValidationErrors* errors) const;
  void RemoveLinkFromPages(int linkId);

  class CGraphPlotPageIter {
  public:
    explicit CGraphPlotPageIter(const CGraphPlotPages& pages) : m_list(&pages.m_pages), m_it(m_list->begin()) {}
    CGraphPlotPage* First() {
      m_it = m_list->begin();
      return m_it == m_list->end() ? nullptr : *m_it;
    }
    CGraphPlotPage* Next() {
      if (m_it != m_list->end()) ++m_it;
      return m_it == m_list->end() ? nullptr : *m_it;
    }

  private:
    const std::list<CGraphPlotPage*>* m_list;
    std::list<CGraphPlotPage*>::const_iterator m_it;
  };

private:
  void Renumber();
  CKelvorNetwork* m_network;
  std::list<CGraphPlotPage*> m_pages;
};
