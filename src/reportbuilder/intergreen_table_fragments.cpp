/*
 * Puts the intergreen grids of one signalled node into a report and builds the option controls for
 * them. Render finds the document and the node, points the fragment's grid provider at them and
 * hands the content cell to RenderGrid, which uses the shared grid renderer unless a fragment
 * writes its own table. The options view copies the fragment on show into its controls in
 * UpdateControls, and its handlers carry the user's changes back. One view class serves three
 * kinds, told apart by the kind number and control ids given to its constructor.
 */
#include "reportbuilder/intergreen_table_fragments.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>

#include "document/kelvor_doc.h"
#include "reportbuilder/kelvor_report_fragment_factory.h"
#include "reports/grid_view_report_fragment_renderer.h"
#include "reports/report_document.h"

namespace {
constexpr int kCentre = 2;
}  // namespace

void CKelvorNodeTableReportFragment::Render(CReportSourceDocument* document, CReportBodiesOwner* section,
                                            CReportDefinition*) {
  CKelvorDoc* doc = KelvorDocOfSource(document);
  if (!doc) return;
  CReportTableCell* content = AddHeadingBlock(section, MakeHeadingLines(*this, doc));
  // Looked up afresh at each rendering, since the node may have gone since the last one. The
  // provider must be pointed before RenderGrid, which takes the grid from it.
  SetProviderNode(FindChosenNode(doc), &doc->GetNetwork());
  RenderGrid(content);
}

void CKelvorNodeTableReportFragment::RenderGrid(CReportTableCell* content) {
  Provider().m_bInitialised = true;
  CGridViewReportFragmentRenderer(&Provider()).Render(content);
}

// Builds the table cell by cell, so that a heading can take a second paragraph. Row 0 and column 0
// of the provider give the headings' colours and the cells count from 1: a grid of 3 rows and 3
// columns makes 4 report rows of 4 cells.
void CKelvorIntergreenTableReportFragment::RenderGrid(CReportTableCell* content) {
  const CLinkIntergreenGridDataProvider& grid = m_provider;
  std::string message;
  // Without data the provider's message takes the table's place; returning before AddTable keeps
  // an empty table out of the report.
  if (!grid.HasGridData(message)) {
    content->AddParagraph(message)->m_properties.GetParagraphProperties()->SetAlignment(kCentre);
    return;
  }
  CReportTable* table = content->AddTable();
  CReportTableRow* headings = table->AddRow();
  headings->m_properties.GetTableRowProperties()->SetHeader(true);  // kept with the first row of cells
  headings->AddCell(1, 1);  // the corner, left empty
  for (int c = 1; c <= grid.GetColumnCount(); ++c) {
    CReportTableCell* cell = AddGridReportCell(*headings, grid.GetColumnHeading(c), grid.GetCellBackColour(0, c),
                                               grid.GetCellTextColour(0, c), kCentre);
    if (m_bShowLinkDescription) cell->AddParagraph(grid.GetColumnHeadingDescription(c));
  }
  for (int r = 1; r <= grid.GetRowCount(); ++r) {
    CReportTableRow* row = table->AddRow();
    CReportTableCell* heading = AddGridReportCell(*row, grid.GetRowHeading(r), grid.GetCellBackColour(r, 0),
                                                  grid.GetCellTextColour(r, 0), kCentre);
    if (m_bShowLinkDescription) heading->AddParagraph(grid.GetRowHeadingDescription(r));
    for (int c = 1; c <= grid.GetColumnCount(); ++c)
      AddGridReportCell(*row, grid.GetCellText(r, c), grid.GetCellBackColour(r, c), grid.GetCellTextColour(r, c),
                        kCentre);
  }
}

// ---- options views ----

CKelvorNodeTableFragmentOptionsView::CKelvorNodeTableFragmentOptionsView(int kind, const Ids& ids, QWidget* parent)
    : CReportFragmentOptionsView(ids.form, parent), m_nKind(kind) {
  BuildCommonControls(ids.common);
  auto* form = new QFormLayout;
  m_pNode = new QComboBox(this);
  m_pNode->setObjectName(QString::number(ids.node));
  form->addRow(QStringLiteral("Node"), m_pNode);
  m_pShowNodeNumber = new QCheckBox(QStringLiteral("Show Node Number"), this);
  m_pShowNodeNumber->setObjectName(QString::number(ids.showNodeNumber));
  form->addRow(m_pShowNodeNumber);
  // The handlers ask for the fragment when the signal arrives, as the view may show another one by
  // then. currentIndexChanged also fires when code moves the selection, whereas clicked is not
  // emitted by setChecked, so refreshing a box does not look like a user's change.
  connect(m_pNode, &QComboBox::currentIndexChanged, this, [this] { OnNodeSelected(m_pNode, NodeComponent(), *this); });
  connect(m_pShowNodeNumber, &QAbstractButton::clicked, this,
          [this] { OnShowNodeNumberClicked(m_pShowNodeNumber, NodeComponent(), *this); });
  // With id 0 the button pointer stays null, which is why UpdateControls tests it before use.
  if (ids.showLinkDescription) {
    m_pShowLinkDescription = new QCheckBox(QStringLiteral("Show Link Description"), this);
    m_pShowLinkDescription->setObjectName(QString::number(ids.showLinkDescription));
    form->addRow(m_pShowLinkDescription);
    connect(m_pShowLinkDescription, &QAbstractButton::clicked, this, [this] { OnShowLinkDescriptionClicked(); });
  }
  OptionsLayout()->addLayout(form);
}

// A cast across to the fragment's second base class; null when no fragment is on show or it has no
// node.
CKelvorNodeReportFragmentComponent* CKelvorNodeTableFragmentOptionsView::NodeComponent() const {
  return dynamic_cast<CKelvorNodeReportFragmentComponent*>(GetViewFragment());
}

// Null for the two phase tables, so the link description code passes them by.
CKelvorIntergreenTableReportFragment* CKelvorNodeTableFragmentOptionsView::IntergreenFragment() const {
  return dynamic_cast<CKelvorIntergreenTableReportFragment*>(GetViewFragment());
}

void CKelvorNodeTableFragmentOptionsView::UpdateControls() {
  CReportFragmentOptionsView::UpdateControls();
  CKelvorNodeReportFragmentComponent* node = NodeComponent();
  auto* doc = dynamic_cast<CKelvorDoc*>(GetDocument());
  if (!node || !doc) return;
  FillNodeCombo(m_pNode, node, doc);
  CKelvorResultSetReportFragmentOptionsViewComponent::SetCheck(m_pShowNodeNumber, &node->m_bShowNodeNumber);
  if (CKelvorIntergreenTableReportFragment* intergreens = IntergreenFragment(); intergreens && m_pShowLinkDescription)
    m_pShowLinkDescription->setChecked(intergreens->m_bShowLinkDescription);
}

// The button needs no test here: this handler is connected just when the box has been made.
void CKelvorNodeTableFragmentOptionsView::OnShowLinkDescriptionClicked() {
  if (CKelvorIntergreenTableReportFragment* intergreens = IntergreenFragment())
    OptionFlagClicked(m_pShowLinkDescription, intergreens->m_bShowLinkDescription, "Report: Show Link Description",
                      "Report: Don't Show Link Description", *this);
}

CKelvorIntergreenTableReportFragmentOptionsView::CKelvorIntergreenTableReportFragmentOptionsView(QWidget* parent)
    : CKelvorNodeTableFragmentOptionsView(kFragmentIntergreenTable,
                                          {kFormId, {1390, 1392, 1455, 1457}, 1394, 1395, IdShowLinkDescription},
                                          parent) {}

// The last id is left out and takes its default 0, so this form gets no link description box.
CKelvorPhaseIntergreenTableReportFragmentOptionsView::CKelvorPhaseIntergreenTableReportFragmentOptionsView(
    QWidget* parent)
    : CKelvorNodeTableFragmentOptionsView(kFragmentPhaseIntergreenTable,
                                          {kFormId, {1624, 1627, 1625, 1626}, 1628, 1629}, parent) {}

CKelvorPhaseIntergreenConversionReportFragmentOptionsView::CKelvorPhaseIntergreenConversionReportFragmentOptionsView(
    QWidget* parent)
    : CKelvorNodeTableFragmentOptionsView(kFragmentPhaseIntergreenConversion,
                                          {kFormId, {1630, 1633, 1631, 1632}, 1634, 1635}, parent) {}
