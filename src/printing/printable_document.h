#pragma once
// The base of the document data as far as printing goes: it holds the page list of the quick
// print of the whole network ("Draft Print Entire Network..."), knows the document's stored
// print pages and the current print page, and decides what goes into a page's title block.
#include <ctime>
#include <string>

#include "printing/print_pages.h"

// The texts of a title block, gathered by the document.
struct CTitleBlockTexts {
  std::string documentTitle;   // "FileName": the file name shown in the window caption
  std::string flowGroupTitle;  // "Flow Group": the current flow group's title, empty for none
  std::string projectTitle;    // "Project Title"
  std::string author;
  std::string company;
  std::string address;
  std::string date;            // "Date": FormatTitleBlockDate of today
};

class CPrintableDocument {
public:
  CPrintableDocument();
  CPrintableDocument(const CPrintableDocument&) = delete;
  CPrintableDocument& operator=(const CPrintableDocument&) = delete;
  virtual ~CPrintableDocument();

  // Height of the page-number labels of the print zones on the diagram (0 here).
  virtual int GetPrintZoneFontHeight() const { return 0; }
  // Fills the page's title block for printing on the context. Here it only empties it; the
  // document data fills in its texts (FillTitleBlock).
  virtual void FillDrawingFrame(CDeviceContext* dc, CPrintPage* page);

  // The document's stored print pages.
  virtual CPrintPages& GetPrintPages() const = 0;
  // The one-page list of the quick print of the whole network.
  CPrintPages& GetDraftPrintPages() { return m_draftPrintPages; }

  CPrintPage* GetCurrentPrintPage() const { return m_pCurrentPrintPage; }
  // Makes the page (or none) current: the zone flags follow and the page comes to the front of
  // its list's drawing order. False when it already was current.
  bool SetCurrentPrintPage(CPrintPage* page);
  // Told by a page list before a page is deleted: a current page is current no more.
  virtual void PrintPageRemoving(CPrintPage* page);

  // Lays out the title block of the page with the texts: the page's title block position (and
  // its width or height) goes into the frame, the rows and cells are made afresh; a page without
  // a title block (position other than 1 to 4) gets no rows.
  static void FillTitleBlock(CDeviceContext* dc, CPrintPage* page, const CTitleBlockTexts& texts);
  // "NTS" unless the page indicates its scale; else the scale it prints at on the context.
  static std::string GetScaleText(CDeviceContext* dc, CPrintPage* page);
  // "NTS" when not indicated (or when there is no usable scale), "%.4g:1" from 1 up, else
  // "1:%.4g" of the inverse; written the same in every locale.
  static std::string FormatScaleText(bool indicate, double scale);
  // The date as "%d %b %Y", the month abbreviated in the user's language.
  static std::string FormatTitleBlockDate(std::time_t when);

protected:
  // Forgets the current page without touching it, once the pages have been replaced.
  void ForgetCurrentPrintPage() { m_pCurrentPrintPage = nullptr; }

private:
  CPrintPages m_draftPrintPages{this};
  CPrintPage* m_pCurrentPrintPage = nullptr;
};
