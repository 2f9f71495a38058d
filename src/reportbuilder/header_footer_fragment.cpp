/*
 * Writes the header or footer block of a report section and runs the options pane that switches
 * its parts on and off. The pane and the rendering meet only in the fragment's flags: a click
 * changes a flag, UpdateControls shows the flags again, and Render reads them when the report is
 * made. Render has to place the left-hand texts first, because the date and the page number are
 * then appended to those same lines.
 */
#include "reportbuilder/header_footer_fragment.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "document/kelvor_doc.h"
#include "model/flow_groups.h"
#include "reportbuilder/kelvor_report_fragment_factory.h"
#include "reportbuilder/options_flow_layout.h"
#include "reportbuilder/report_fragment_options_components.h"
#include "reports/report_document.h"

std::string FileNameOfPath(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  // A path without a separator comes back whole, and one that ends in a separator gives an empty
  // string.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DateFieldText(bool withTime, std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  // The longest usual text, such as "31/12/2024 23:59:59", has 19 characters, so it fits with its
  // terminator; strftime returns the length without the terminator.
  char text[32];
  // These formats mirror the pictures Render gives the date field, so change both together or the
  // text changes shape once a reader updates the field.
  const std::size_t n = std::strftime(text, sizeof text, withTime ? "%d/%m/%Y %H:%M:%S" : "%d/%m/%Y", &local);
  return std::string(text, n);
}

double RightTabInches(CReportSection& section) {
  constexpr double kPortraitA4Tab = 6.0;
  const CReportPageWidth page = ReportPageWidthOf(section);
  // Widths are in twips, 1440 to the inch. Text 4932 twips wider than on portrait A4 puts the tab
  // at 6.0 + 4932 / 1440 = 9.425 inches; a narrower page, or one with no paper width, keeps 6.0.
  const int wider = page.TextWidth() - page.PortraitA4TextWidth();
  return page.paperWidth > 0 && wider > 0 ? kPortraitA4Tab + wider / 1440.0 : kPortraitA4Tab;
}

void CHeaderFooterReportFragment::Render(CReportSourceDocument* document, CReportBodiesOwner* section,
                                         CReportDefinition* report) {
  // Only a section holds headers and footers; the generator hands every fragment one.
  auto* pageSection = dynamic_cast<CReportSection*>(section);
  if (!pageSection) return;
  // Added before any flag is looked at, so a fragment with every flag off still gives the section
  // a block, without lines.
  CReportHeaderFooter* block = pageSection->AddHeaderFooter();
  block->m_properties.GetDataProperties()->SetFontSize(10);
  block->SetKind(m_bHeader ? CReportHeaderFooter::kHeader : CReportHeaderFooter::kFooter);
  const double rightTab = RightTabInches(*pageSection);
  // Every line gets the tab stop, even one that starts with left-hand text only, since the date or
  // page number may be appended to it later.
  auto newLine = [block, rightTab] {
    CReportParagraph* line = block->AddParagraph();
    line->m_properties.GetParagraphProperties()->AddTab(1, rightTab);
    return line;
  };
  // Holds the left-hand lines only. The pointers are used again after further paragraphs are
  // added, so those paragraphs must stay where they are.
  std::vector<CReportParagraph*> lines;
  if (m_bShowTitle) {
    lines.push_back(newLine());
    lines.back()->AddText(report->GetTitle());
  }
  if (m_bShowFileName) {
    // With no document the path is empty, but the line is still added and keeps its place for the
    // date or page number.
    const CKelvorDoc* doc = KelvorDocOfSource(document);
    const std::string path = doc ? doc->GetPathName() : std::string();
    lines.push_back(newLine());
    lines.back()->AddText(m_bShowPath ? path : FileNameOfPath(path));
  }
  // With title, date and page number on, the date joins the title line and the page number gets a
  // new second line. With the date off this stays 0, so the page number joins the title.
  std::size_t next = 0;  // the line the date, then the page number, goes to
  if (m_bShowDate) {
    CReportParagraph* line = next < lines.size() ? lines[next] : newLine();
    ++next;
    line->AddSpecialChar(kReportTab);
    // The field's result is the date of writing: a reader that does not work the field out
    // shows it, and LibreOffice sets an empty result in its default (serif) font, not the line's.
    line->AddField(kReportFieldDate, m_bShowTime ? "\\@ \"dd/MM/yyyy HH:mm:ss\"" : "\\@ \"dd/MM/yyyy\"",
                   DateFieldText(m_bShowTime));
  }
  if (m_bShowPageNumber) {
    CReportParagraph* line = next < lines.size() ? lines[next] : newLine();
    line->AddSpecialChar(kReportTab);
    line->AddText("Page ");
    line->AddSpecialChar(kReportPageNumber);
  }
}

// ---- options view ----

CHeaderFooterReportFragmentOptionsView::CHeaderFooterReportFragmentOptionsView(QWidget* parent)
    : CReportFragmentOptionsView(kFormId, parent) {
  BuildCommonControls({IdName, 0, 0, 0});
  auto* box = new QGroupBox(QStringLiteral("Header or Footer Reporting Options"), this);
  auto* column = new QVBoxLayout(box);
  auto make = [box](auto* button, int id) {
    button->setObjectName(QString::number(id));
    return static_cast<QAbstractButton*>(button);
  };
  m_pHeader = make(new QRadioButton(QStringLiteral("Header"), box), IdHeader);
  m_pFooter = make(new QRadioButton(QStringLiteral("Footer"), box), IdFooter);
  // Made in the order they are shown, which is also the order of the Tab key.
  m_pShowTitle = make(new QCheckBox(QStringLiteral("Show Report Title"), box), IdShowTitle);
  m_pShowPageNumber = make(new QCheckBox(QStringLiteral("Show Page Number"), box), IdShowPageNumber);
  m_pShowFileName = make(new QCheckBox(QStringLiteral("Show File Name"), box), IdShowFileName);
  m_pShowPath = make(new QCheckBox(QStringLiteral("Show File Directory Path"), box), IdShowPath);
  m_pShowDate = make(new QCheckBox(QStringLiteral("Show Date"), box), IdShowDate);
  m_pShowTime = make(new QCheckBox(QStringLiteral("Show Time"), box), IdShowTime);
  // The kind of a header or footer cannot be changed.
  m_pHeader->setEnabled(false);
  m_pFooter->setEnabled(false);
  auto* kind = new QHBoxLayout;
  kind->addWidget(m_pHeader);
  kind->addWidget(m_pFooter);
  kind->addStretch(1);
  column->addLayout(kind);
  // Pairs that belong together side by side where the pane is wide enough, else one column.
  auto* flags = new COptionsFlowLayout(2);
  for (QAbstractButton* b : {m_pShowTitle, m_pShowPageNumber, m_pShowFileName, m_pShowPath, m_pShowDate, m_pShowTime})
    flags->addWidget(b);
  column->addLayout(flags);
  OptionsLayout()->addWidget(box);

  using F = CHeaderFooterReportFragment;
  const struct {
    QAbstractButton* box;
    bool F::*flag;
    const char* shown;
    const char* hidden;
    bool updateViews;
  } boxes[] = {
      {m_pShowTitle, &F::m_bShowTitle, "Report: Show Title", "Report: Don't Show Title", false},
      {m_pShowFileName, &F::m_bShowFileName, "Report: Show FileName", "Report: Don't Show FileName", true},
      {m_pShowPath, &F::m_bShowPath, "Report: Show Path", "Report: Don't Show Path", false},
      {m_pShowDate, &F::m_bShowDate, "Report: Show Date", "Report: Don't Show Date", true},
      {m_pShowTime, &F::m_bShowTime, "Report: Show Time", "Report: Don't Show Time", false},
      {m_pShowPageNumber, &F::m_bShowPageNumber, "Report: Show Page Number", "Report: Don't Show Page Number", false},
  };
  // Each lambda copies its row, because the table ends with the constructor. The clicked signal
  // comes from the user and not from setChecked, so UpdateControls can set the boxes without
  // writing flags back.
  for (const auto& b : boxes)
    connect(b.box, &QAbstractButton::clicked, this,
            [this, b] { OnFlagClicked(b.box, b.flag, b.shown, b.hidden, b.updateViews); });
}

CHeaderFooterReportFragment* CHeaderFooterReportFragmentOptionsView::Fragment() const {
  return dynamic_cast<CHeaderFooterReportFragment*>(GetViewFragment());
}

void CHeaderFooterReportFragmentOptionsView::UpdateControls() {
  CReportFragmentOptionsView::UpdateControls();
  const CHeaderFooterReportFragment* fragment = Fragment();
  if (!fragment) return;
  // The radio buttons share a parent and exclude each other, so Qt ignores unchecking the checked
  // one; going from header to footer, it is the next call that clears Header.
  m_pHeader->setChecked(fragment->m_bHeader);
  m_pFooter->setChecked(!fragment->m_bHeader);
  m_pShowTitle->setChecked(fragment->m_bShowTitle);
  m_pShowFileName->setChecked(fragment->m_bShowFileName);
  m_pShowPath->setChecked(fragment->m_bShowPath);
  m_pShowDate->setChecked(fragment->m_bShowDate);
  m_pShowTime->setChecked(fragment->m_bShowTime);
  m_pShowPageNumber->setChecked(fragment->m_bShowPageNumber);
  // A disabled box keeps its flag: Show Path stays ticked while the file name is off, and Render
  // looks at it only when the file name is on.
  m_pShowPath->setEnabled(fragment->m_bShowFileName);
  m_pShowTime->setEnabled(fragment->m_bShowDate);
}

void CHeaderFooterReportFragmentOptionsView::OnFlagClicked(QAbstractButton* box, bool CHeaderFooterReportFragment::*flag,
                                                           const char* shown, const char* hidden, bool updateViews) {
  // Looked up at each click, as the pane may show another fragment than when the boxes were
  // connected.
  CHeaderFooterReportFragment* fragment = Fragment();
  if (!fragment) return;
  OptionFlagClicked(box, fragment->*flag, shown, hidden, *this);
  // Must follow the change of the flag, which the reload reads: after Show Date is ticked,
  // UpdateControls enables Show Time.
  if (updateViews)
    if (CMultiViewDocument* doc = GetDocument()) doc->UpdateAllViews(nullptr, 0);
}
