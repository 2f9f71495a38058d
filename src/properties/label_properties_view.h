#pragma once
// The pane of the selected diagram label: its text, its text height and its colour.
#include <QLabel>

#include "model/labels.h"
#include "properties/kelvor_properties_view.h"
#include "properties/kelvor_property_page.h"

class QPushButton;

// The one page: text (1210), height in millimetres (1212), colour square (1216) and its
// Change... button (1214). The label's setters correct every value, so nothing is refused.
class CLabelPropertyPageLabel : public TKelvorObjectPage<CLabel> {
  Q_OBJECT
public:
  static constexpr int kTemplateId = 156;
  enum { IdText = 1210, IdHeight = 1212, IdChangeColour = 1214, IdColour = 1216 };
  CLabelPropertyPageLabel();

  CLabel* FindObject() const override;
  void UpdateControls() override;
  // The colour chooser, opened on the label's colour; a different colour is one undo step.
  void OnChangeColour();

protected:
  void BuildControls() override;

private:
  QLabel* m_pColourSquare = nullptr;
};

class CLabelPropertySheet : public CKelvorPropertySheet {
  Q_OBJECT
public:
  explicit CLabelPropertySheet(CKelvorPropertiesView* pane);
  void UpdatePageSet() override;

private:
  CLabelPropertyPageLabel m_label;
};

class CLabelPropertiesView : public CKelvorPropertiesView {
  Q_OBJECT
public:
  static constexpr int kViewType = LabelPropertiesViewType;
  explicit CLabelPropertiesView(QWidget* parent = nullptr);
  int GetViewType() const override { return kViewType; }
  // Network data or the label selection.
  unsigned GetRefreshHints() const override { return HintNetworkData | HintLabelSelection; }
  void RefreshSheet() override;
};
