#pragma once
// The fragments that copy TRANSYT's own texts into a report as monospaced lines, one paragraph a
// line, straight into the section: "PRT File" (kind 6), the print file of one flow group, whole
// or the part of one result set, run on demand when the stored results are not usable; and
// "TRANSYT Cards" (kind 5), the deck the program builds for the flow group, card by card, the
// same lines as the data file it writes. And their options views.
#include "reportbuilder/report_fragment_components.h"
#include "reportbuilder/report_fragment_options_components.h"
#include "reportbuilder/report_fragment_options_view.h"

class QComboBox;

class CKelvorPrtFileReportFragment : public CReportFragment,
                                     public CKelvorFlowGroupReportFragmentComponent,
                                     public CKelvorResultSetReportFragmentComponent {
public:
  using CReportFragment::CReportFragment;
  int GetKind() const override { return kFragmentPrtFile; }
  // The heading paragraphs, then the print text in 5-point Courier New: the whole text with
  // "Display Entire PRT File" (the result-set component's flag), else the chosen set's lines.
  void Render(CReportSourceDocument* document, CReportBodiesOwner* section, CReportDefinition* report) override;
  bool DisplaysEntirePrtFile() const { return m_bShowResultSetName; }
};

class CKelvorTransytCardsReportFragment : public CReportFragment, public CKelvorFlowGroupReportFragmentComponent {
public:
  using CReportFragment::CReportFragment;
  int GetKind() const override { return kFragmentTransytCards; }
  // The heading paragraphs, then the deck's lines in 8-point Courier New (TRANSYT is not run).
  void Render(CReportSourceDocument* document, CReportBodiesOwner* section, CReportDefinition* report) override;
};

// The options of both: name, show name, orientation, flow group and its description box; the PRT
// file view adds the result set list and "Display Entire PRT File", which disables the list.
class CKelvorTextFragmentOptionsView : public CReportFragmentOptionsView,
                                       public CKelvorFlowGroupReportFragmentOptionsViewComponent,
                                       public CKelvorResultSetReportFragmentOptionsViewComponent {
  Q_OBJECT
public:
  struct Ids {
    int form;
    CommonControlIds common;
    int flowGroup, showDescription;
    int resultSet = 0, entirePrtFile = 0;  // 0: no such control
  };
  CKelvorTextFragmentOptionsView(int kind, const Ids& ids, QWidget* parent = nullptr);
  bool ShowsKind(int kind) const override { return kind == m_nKind; }
  void UpdateControls() override;

  QComboBox* FlowGroupList() const { return m_pFlowGroup; }
  QComboBox* ResultSetList() const { return m_pResultSet; }

private:
  CKelvorFlowGroupReportFragmentComponent* FlowGroupComponent() const;
  CKelvorPrtFileReportFragment* PrtFragment() const;
  CKelvorDoc* Doc() const;
  void OnEntirePrtFileClicked();

  int m_nKind;
  QComboBox* m_pFlowGroup = nullptr;
  QAbstractButton* m_pShowDescription = nullptr;
  QComboBox* m_pResultSet = nullptr;
  QAbstractButton* m_pEntirePrtFile = nullptr;
};

class CKelvorPrtFileReportFragmentOptionsView : public CKelvorTextFragmentOptionsView {
  Q_OBJECT
public:
  static constexpr int kFormId = 205;
  explicit CKelvorPrtFileReportFragmentOptionsView(QWidget* parent = nullptr);
};

class CKelvorTransytCardsReportFragmentOptionsView : public CKelvorTextFragmentOptionsView {
  Q_OBJECT
public:
  static constexpr int kFormId = 204;
  explicit CKelvorTransytCardsReportFragmentOptionsView(QWidget* parent = nullptr);
};
