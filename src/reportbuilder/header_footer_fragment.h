#pragma once
// The "Header" and "Footer" fragments (kinds 2 and 3): a header or footer of every section of the
// report with up to two lines, the report title and the document's file name on the left, the
// date and the page number at a right tab stop; and their options view.
#include <ctime>
#include <string>

#include "reportbuilder/report_fragment_options_view.h"
#include "reports/report_definitions.h"

class QAbstractButton;
class CReportSection;

class CHeaderFooterReportFragment : public CReportFragment {
public:
  CHeaderFooterReportFragment(CReportFragments* owner, int id, int position, bool header)
      : CReportFragment(owner, id, position), m_bHeader(header) {}
  // Adds one header (or footer) to the section, which is a CReportSection, 10 pt, each line with
  // one right tab stop (RightTabInches): the title line, the file name line, then the date on the
  // first line and the page number on the next (new lines when there are too few).
  void Render(CReportSourceDocument* document, CReportBodiesOwner* section, CReportDefinition* report) override;

  bool m_bHeader;
  bool m_bShowFileName = false;
  bool m_bShowPath = false;
  bool m_bShowDate = false;
  bool m_bShowTime = false;
  bool m_bShowPageNumber = false;
  bool m_bShowTitle = true;
};

// The right tab stop of a header or footer line in the section: 6 inches on a portrait A4 page
// with the report's margins, and as much further right as the section's page is wider (landscape,
// A3), so that the date and the page number stand at the right margin on every page.
double RightTabInches(CReportSection& section);

class CKelvorHeaderReportFragment : public CHeaderFooterReportFragment {
public:
  CKelvorHeaderReportFragment(CReportFragments* owner, int id, int position)
      : CHeaderFooterReportFragment(owner, id, position, true) {}
  int GetKind() const override { return kFragmentHeader; }
};

class CKelvorFooterReportFragment : public CHeaderFooterReportFragment {
public:
  CKelvorFooterReportFragment(CReportFragments* owner, int id, int position)
      : CHeaderFooterReportFragment(owner, id, position, false) {}
  int GetKind() const override { return kFragmentFooter; }
};

// The file name of a path: what follows its last '\' or '/' (documents of the older program
// carry Windows paths).
std::string FileNameOfPath(const std::string& path);

// The date (and time) a header's date field shows until a reader works it out: "dd/mm/yyyy"
// and " HH:MM:SS", local time.
std::string DateFieldText(bool withTime, std::time_t when = std::time(nullptr));

class CHeaderFooterReportFragmentOptionsView : public CReportFragmentOptionsView {
  Q_OBJECT
public:
  static constexpr int kFormId = 25003;
  enum {
    IdName = 26022,
    IdHeader = 26015,
    IdFooter = 26016,
    IdShowTitle = 26023,
    IdShowFileName = 26017,
    IdShowPath = 26018,
    IdShowDate = 26019,
    IdShowTime = 26020,
    IdShowPageNumber = 26021,
  };
  explicit CHeaderFooterReportFragmentOptionsView(QWidget* parent = nullptr);
  bool ShowsKind(int kind) const override { return IsHeaderFooterFragmentKind(kind); }
  void UpdateControls() override;

private:
  CHeaderFooterReportFragment* Fragment() const;
  // The box's state after the click as the flag, in an undo step of the two labels; the boxes
  // that enable another update all views so that this one reloads.
  void OnFlagClicked(QAbstractButton* box, bool CHeaderFooterReportFragment::*flag, const char* shown,
                     const char* hidden, bool updateViews);

  QAbstractButton* m_pHeader;
  QAbstractButton* m_pFooter;
  QAbstractButton* m_pShowTitle;
  QAbstractButton* m_pShowFileName;
  QAbstractButton* m_pShowPath;
  QAbstractButton* m_pShowDate;
  QAbstractButton* m_pShowTime;
  QAbstractButton* m_pShowPageNumber;
};
