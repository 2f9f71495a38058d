/*
 * Writes TRANSYT's print text and card deck into a report as lines of monospaced text, and runs
 * the options form that edits both fragments. Each Render starts with the shared heading helper
 * and stops when it returns false. The print text is read from results fetched for the flow group,
 * while the cards are formatted straight from the network. One options view class serves both
 * kinds: the ids given to its constructor decide whether the result set controls exist, and its
 * handlers look the fragment up again when they run.
 */
#include "reportbuilder/text_fragments.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "document/kelvor_doc.h"
#include "model/flow_groups.h"
#include "model/kelvor_network.h"
#include "model/transyt_results.h"
#include "reportbuilder/kelvor_report_fragment_factory.h"
#include "reports/report_document.h"
#include "transyt/transyt_file_data.h"

namespace {

// The heading paragraphs of a text fragment, left-aligned straight in the section; false, after
// the "not specified" paragraph, when the network has no flow group of the fragment's id.
bool AddHeadingParagraphs(const CReportFragment& fragment, const CKelvorFlowGroupReportFragmentComponent& group,
                          CKelvorDoc* doc, CReportBodiesOwner* section, const char* what) {
  // The document is tested before the lookup that goes through it; both callers dereference doc
  // after a true result without testing it again.
  if (!doc || !doc->GetNetwork().GetFlowGroups().FindFlowGroupById(group.m_nFlowGroupId)) {
    section->AddParagraph(std::string("Flow Group not specified for ") + what);
    return false;
  }
  if (fragment.m_bShowName) section->AddParagraph(fragment.m_strName)->m_properties.GetParagraphProperties()->SetAlignment(0);
  if (group.m_bShowDescription)
    section->AddParagraph(group.MakeFlowGroupText(doc))->m_properties.GetParagraphProperties()->SetAlignment(0);
  return true;
}

// Changes the property set it is handed, so the caller decides its reach: one set shared by the
// whole print text, or the set of a single card paragraph. The fixed-width face keeps the columns
// lined up.
void SetLineFont(CReportDataProperties& data, int points) {
  data.SetFont("Courier New", 2, 0x30);
  data.SetFontSize(points);
}

}  // namespace

void CKelvorPrtFileReportFragment::Render(CReportSourceDocument* document, CReportBodiesOwner* section,
                                          CReportDefinition*) {
  CKelvorDoc* doc = KelvorDocOfSource(document);
  if (!AddHeadingParagraphs(*this, *this, doc, section, "PRT File")) return;
  const CResultsOnDemand results(*doc, m_nFlowGroupId);
  if (results.CannotRun()) {
    section->AddParagraph(kTransytCannotRunText);
    return;
  }
  const CTransytResult& result = *results.GetResult();
  if (!result.HasResults() || result.GetResultSetCount() == 0) {
    section->AddParagraph(kNoTransytResultsText);
    return;
  }
  CReportProperties lines;
  SetLineFont(*lines.GetDataProperties(), 5);
  std::string text;
  // The set number is looked up when the whole file is not wanted. If GetResultSet returns null,
  // text stays empty and AddParagraphs is handed an empty string.
  if (DisplaysEntirePrtFile()) {
    text = result.GetPrtText();
  } else if (const CTransytResultSet* set = result.GetResultSet(GetResultSetNumber(doc))) {
    text = result.GetPrtLines(set->GetFirstLine(), set->GetLastLine());
  }
  section->AddParagraphs(text, &lines);
}

void CKelvorTransytCardsReportFragment::Render(CReportSourceDocument* document, CReportBodiesOwner* section,
                                               CReportDefinition*) {
  CKelvorDoc* doc = KelvorDocOfSource(document);
  if (!AddHeadingParagraphs(*this, *this, doc, section, "TRANSYT Cards")) return;
  // The version line (TRANSYT 12), the title and every card, as the data file has them.
  const CTransytFileData deck(&doc->GetNetwork(), m_nFlowGroupId, false);
  for (const std::string& line : deck.FormatLines()) SetLineFont(*section->AddParagraph(line)->m_properties.GetDataProperties(), 8);
}

// ---- options views ----

CKelvorTextFragmentOptionsView::CKelvorTextFragmentOptionsView(int kind, const Ids& ids, QWidget* parent)
    : CReportFragmentOptionsView(ids.form, parent), m_nKind(kind) {
  BuildCommonControls(ids.common);
  auto* form = new QFormLayout;
  m_pFlowGroup = new QComboBox(this);
  m_pFlowGroup->setObjectName(QString::number(ids.flowGroup));
  form->addRow(QStringLiteral("Flow Group"), m_pFlowGroup);
  m_pShowDescription = new QCheckBox(QStringLiteral("Show Flow Group Description"), this);
  m_pShowDescription->setObjectName(QString::number(ids.showDescription));
  form->addRow(m_pShowDescription);
  // Qt emits currentIndexChanged for changes made from code as well as by the user, whereas
  // clicked is not emitted by setChecked.
  connect(m_pFlowGroup, &QComboBox::currentIndexChanged, this,
          [this] { OnFlowGroupSelected(m_pFlowGroup, FlowGroupComponent(), *this); });
  connect(m_pShowDescription, &QAbstractButton::clicked, this,
          [this] { OnShowDescriptionClicked(m_pShowDescription, FlowGroupComponent(), *this); });
  // A zero id leaves both pointers null, which UpdateControls tests before using them. The PRT
  // view passes 1687 and 1688 and gets the list and the box; the cards view's ids end at 1399, so
  // both default to 0 and neither is built.
  if (ids.resultSet) {
    m_pResultSet = new QComboBox(this);
    m_pResultSet->setObjectName(QString::number(ids.resultSet));
    form->addRow(QStringLiteral("Result Set"), m_pResultSet);
    m_pEntirePrtFile = new QCheckBox(QStringLiteral("Display Entire PRT File"), this);
    m_pEntirePrtFile->setObjectName(QString::number(ids.entirePrtFile));
    form->addRow(m_pEntirePrtFile);
    connect(m_pResultSet, &QComboBox::currentIndexChanged, this,
            [this] { OnResultSetSelected(m_pResultSet, PrtFragment(), *this); });
    connect(m_pEntirePrtFile, &QAbstractButton::clicked, this, [this] { OnEntirePrtFileClicked(); });
  }
  OptionsLayout()->addLayout(form);
}

CKelvorDoc* CKelvorTextFragmentOptionsView::Doc() const { return dynamic_cast<CKelvorDoc*>(GetDocument()); }

// The component is a separate base beside CReportFragment, so dynamic_cast is needed to cross to
// it. The result is null when there is no current fragment or it lacks the component.
CKelvorFlowGroupReportFragmentComponent* CKelvorTextFragmentOptionsView::FlowGroupComponent() const {
  return dynamic_cast<CKelvorFlowGroupReportFragmentComponent*>(GetViewFragment());
}

CKelvorPrtFileReportFragment* CKelvorTextFragmentOptionsView::PrtFragment() const {
  return dynamic_cast<CKelvorPrtFileReportFragment*>(GetViewFragment());
}

void CKelvorTextFragmentOptionsView::UpdateControls() {
  CReportFragmentOptionsView::UpdateControls();
  CKelvorFlowGroupReportFragmentComponent* group = FlowGroupComponent();
  CKelvorDoc* doc = Doc();
  if (!group || !doc) return;
  FillFlowGroupCombo(m_pFlowGroup, group, doc);
  SetCheck(m_pShowDescription, &group->m_bShowDescription);
  // Both tests are needed: the fragment must be a PRT one and this view must have been built with
  // the result set controls.
  if (CKelvorPrtFileReportFragment* prt = PrtFragment(); prt && m_pResultSet) {
    FillResultSetCombo(m_pResultSet, prt);
    SetCheck(m_pEntirePrtFile, &prt->m_bShowResultSetName);
    m_pResultSet->setEnabled(!prt->m_bShowResultSetName);
  }
}

void CKelvorTextFragmentOptionsView::OnEntirePrtFileClicked() {
  CKelvorPrtFileReportFragment* prt = PrtFragment();
  if (!prt) return;
  OptionFlagClicked(m_pEntirePrtFile, prt->m_bShowResultSetName, "Report: Display entire PRT File",
                    "Report: Don't display entire PRT File", *this);
  // Read back from the fragment after the click has been handled, so the list follows the stored
  // flag. The list exists here because the box that leads to this handler is created along with
  // it.
  m_pResultSet->setEnabled(!prt->m_bShowResultSetName);
}

CKelvorPrtFileReportFragmentOptionsView::CKelvorPrtFileReportFragmentOptionsView(QWidget* parent)
    : CKelvorTextFragmentOptionsView(kFragmentPrtFile, {kFormId, {1400, 1401, 1468, 1470}, 1402, 1403, 1687, 1688},
                                     parent) {}

CKelvorTransytCardsReportFragmentOptionsView::CKelvorTransytCardsReportFragmentOptionsView(QWidget* parent)
    : CKelvorTextFragmentOptionsView(kFragmentTransytCards, {kFormId, {1396, 1397, 1477, 1478}, 1398, 1399}, parent) {}
