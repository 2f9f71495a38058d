/*
 * Builds each results table's options form from a table of flag boxes and keeps the controls in
 * step with the selected fragment. The constructor pairs every table entry with a check box in
 * m_boxes; UpdateControls loads the boxes from the fragment's flags and OnFlagClicked carries a
 * click back. Handlers look the fragment up at each event, so no fragment pointer is held between
 * events. The concrete views pass in their kind, ids and table, and the summary adds a version
 * rule for its routes box.
 */
#include "reportbuilder/results_options_views.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>
#include <string_view>

#include "document/kelvor_doc.h"
#include "model/preferences.h"
#include "reportbuilder/options_flow_layout.h"

CKelvorResultsTableFragmentOptionsView::CKelvorResultsTableFragmentOptionsView(int kind, const Ids& ids,
                                                                               std::span<const ResultsFlagBox> boxes,
                                                                               QWidget* parent)
    : CReportFragmentOptionsView(ids.form, parent), m_nKind(kind) {
  BuildCommonControls(ids.common);
  auto named = [](QWidget* widget, int id) {
    widget->setObjectName(QString::number(id));
    return widget;
  };

  auto* group = new QFormLayout;
  m_pFlowGroup = new QComboBox(this);
  named(m_pFlowGroup, ids.flowGroup);
  group->addRow(QStringLiteral("Flow Group"), m_pFlowGroup);
  m_pShowDescription = new QCheckBox(QStringLiteral("Show Flow Group Description"), this);
  named(m_pShowDescription, ids.showDescription);
  group->addRow(m_pShowDescription);
  OptionsLayout()->addLayout(group);

  auto* setBox = new QGroupBox(QStringLiteral("TRANSYT Result Set"), this);
  auto* set = new QFormLayout(setBox);
  m_pResultSet = new QComboBox(setBox);
  named(m_pResultSet, ids.resultSet);
  set->addRow(QStringLiteral("Result Set"), m_pResultSet);
  m_pShowResultSetName = new QCheckBox(QStringLiteral("Show Result Set Name"), setBox);
  named(m_pShowResultSetName, ids.showResultSetName);
  set->addRow(m_pShowResultSetName);
  OptionsLayout()->addWidget(setBox);

  // The lists signal index changes made by code as well as by the user, whereas clicked is not
  // raised by setChecked.
  connect(m_pFlowGroup, &QComboBox::currentIndexChanged, this,
          [this] { OnFlowGroupSelected(m_pFlowGroup, FlowGroupComponent(), *this); });
  connect(m_pShowDescription, &QAbstractButton::clicked, this,
          [this] { OnShowDescriptionClicked(m_pShowDescription, FlowGroupComponent(), *this); });
  connect(m_pResultSet, &QComboBox::currentIndexChanged, this,
          [this] { OnResultSetSelected(m_pResultSet, ResultSetComponent(), *this); });
  connect(m_pShowResultSetName, &QAbstractButton::clicked, this,
          [this] { OnShowResultSetNameClicked(m_pShowResultSetName, ResultSetComponent(), *this); });

  // The flag boxes in their groups in the table's order, two to a line where the pane is wide
  // enough, else one under the other; each run of entries of one group in a group box.
  COptionsFlowLayout* grid = nullptr;
  QGroupBox* frame = nullptr;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    // Group names are compared as text, not as pointers. The summary's four "Rows" entries
    // followed by nine "Columns" entries give two group boxes; a name coming back later in a table
    // would start another box. The test for the first entry also ensures that frame and grid are
    // set before use.
    if (i == 0 || std::string_view(boxes[i].group) != boxes[i - 1].group) {
      frame = new QGroupBox(QString::fromUtf8(boxes[i].group), this);
      grid = new COptionsFlowLayout(2, frame);
      OptionsLayout()->addWidget(frame);
    }
    auto* button = new QCheckBox(QString::fromUtf8(boxes[i].label), frame);
    named(button, boxes[i].id);
    grid->addWidget(button);
    // Keeps a pointer into the caller's table, so the table must outlive the view.
    m_boxes.push_back({&boxes[i], button});
  }
  // The pair is captured by value, so a connection does not depend on the storage of m_boxes.
  for (const Box& box : m_boxes) connect(box.button, &QAbstractButton::clicked, this, [this, box] { OnFlagClicked(box); });
}

QAbstractButton* CKelvorResultsTableFragmentOptionsView::FlagBox(int id) const {
  for (const Box& box : m_boxes)
    if (box.entry->id == id) return box.button;
  return nullptr;
}

// Casts across from the fragment to its flow group part; a null fragment gives null, so one test
// covers both cases.
CKelvorFlowGroupReportFragmentComponent* CKelvorResultsTableFragmentOptionsView::FlowGroupComponent() const {
  return dynamic_cast<CKelvorFlowGroupReportFragmentComponent*>(GetViewFragment());
}

CKelvorResultSetReportFragmentComponent* CKelvorResultsTableFragmentOptionsView::ResultSetComponent() const {
  return dynamic_cast<CKelvorResultSetReportFragmentComponent*>(GetViewFragment());
}

void CKelvorResultsTableFragmentOptionsView::UpdateControls() {
  CReportFragmentOptionsView::UpdateControls();
  CReportFragment* fragment = GetViewFragment();
  auto* doc = dynamic_cast<CKelvorDoc*>(GetDocument());
  if (!fragment || !doc) return;
  CKelvorFlowGroupReportFragmentComponent* group = FlowGroupComponent();
  FillFlowGroupCombo(m_pFlowGroup, group, doc);
  // The address of the flag is passed, or null when the fragment has no flow group part.
  SetCheck(m_pShowDescription, group ? &group->m_bShowDescription : nullptr);
  CKelvorResultSetReportFragmentComponent* set = ResultSetComponent();
  FillResultSetCombo(m_pResultSet, set);
  SetCheck(m_pShowResultSetName, set ? &set->m_bShowResultSetName : nullptr);
  for (const Box& box : m_boxes) SetCheck(box.button, box.entry->flag(*fragment));
}

void CKelvorResultsTableFragmentOptionsView::OnFlagClicked(const Box& box) {
  CReportFragment* fragment = GetViewFragment();
  // The entry's accessor gives null for a fragment of another class, and the click then changes
  // nothing. Both labels are passed because a click can go either way.
  if (bool* flag = fragment ? box.entry->flag(*fragment) : nullptr)
    OptionFlagClicked(box.button, *flag, ResultsFlagUndoLabel(*box.entry, true),
                      ResultsFlagUndoLabel(*box.entry, false), *this);
}

// The ids go by position: 1440 is the name edit, 1441 the show name box, 1453 portrait and 1454
// landscape, then 1442 and 1443 for the flow group, 1456 and 1458 for the result set.
CKelvorLinkResultsReportFragmentOptionsView::CKelvorLinkResultsReportFragmentOptionsView(QWidget* parent)
    : CKelvorResultsTableFragmentOptionsView(kFragmentLinkResults,
                                             {kFormId, {1440, 1441, 1453, 1454}, 1442, 1443, 1456, 1458},
                                             LinkResultsFlagBoxes(), parent) {}

CKelvorNodeResultsReportFragmentOptionsView::CKelvorNodeResultsReportFragmentOptionsView(QWidget* parent)
    : CKelvorResultsTableFragmentOptionsView(kFragmentNodeResults,
                                             {kFormId, {1433, 1434, 1464, 1466}, 1435, 1436, 1507, 1508},
                                             NodeResultsFlagBoxes(), parent) {}

CKelvorSummaryResultsReportFragmentOptionsView::CKelvorSummaryResultsReportFragmentOptionsView(QWidget* parent)
    : CKelvorResultsTableFragmentOptionsView(kFragmentSummaryResults,
                                             {kFormId, {1481, 1484, 1482, 1483}, 1485, 1486, 1509, 1510},
                                             SummaryResultsFlagBoxes(), parent) {}

void CKelvorSummaryResultsReportFragmentOptionsView::UpdateControls() {
  CKelvorResultsTableFragmentOptionsView::UpdateControls();
  // The base's early return does not end this method, so the fragment is tested again here.
  if (!GetViewFragment()) return;
  // Not null as long as the summary's table keeps its entry with this id.
  QAbstractButton* routes = FlagBox(kSummaryRoutesBoxId);
  const bool transyt12 = Preferences().TranVersion == 2;
  routes->setEnabled(transyt12);
  // Must follow the base's update, which sets the box from the flag. setChecked raises no clicked
  // signal, so OnFlagClicked does not run and the stored flag survives.
  if (!transyt12) routes->setChecked(false);
}
