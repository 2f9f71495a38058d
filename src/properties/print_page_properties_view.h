#pragma once
// The pane of the document's current print page (view type 22): its number, scaling, cropping,
// paper orientation, title and title block, on one page "Print Page Layout". In print layout
// mode the network layout window shows it in its properties column; it also opens as a child
// window of its own. With no current print page it shows nothing.
//
// Every change is one undo step followed by a print page notice (2048): the document is marked
// modified and the views of print pages redraw, while the TRANSYT results stay as they are.
#include "document/document_commands.h"
#include "document/multi_view_frames.h"
#include "printing/print_page.h"
#include "properties/kelvor_properties_view.h"
#include "properties/kelvor_property_page.h"

class QAbstractButton;
class QButtonGroup;
class QComboBox;

// The base of the print page pages: the document's current print page, looked up on every call.
class CPrintPagePropertyPage : public TKelvorObjectPage<CPrintPage> {
  Q_OBJECT
public:
  using TKelvorObjectPage::TKelvorObjectPage;
  CPrintPage* FindObject() const override;
};

// "Print Page Layout".
class CPrintPagePropertyPageGeneral : public CPrintPagePropertyPage {
  Q_OBJECT
public:
  static constexpr int kTemplateId = 25201;
  enum {
    IdScaleToFit = 26200,
    IdSpecificScale = 26201,
    IdCrop = 26202,
    IdScale = 26203,
    IdPortrait = 26204,
    IdLandscape = 26205,
    IdPageNumber = 26206,
    IdTitleBlockPosition = 26207,
    IdPageTitle = 26208,
    IdIndicateScale = 26209,
    IdTitleBlockWidth = 26210,
    IdTitleBlockHeight = 26211,
  };
  CPrintPagePropertyPageGeneral();

  // The scale and the title block sizes have their own readings; the title is the standard form.
  bool ApplyControlValue(int controlId) override;
  // Page number list, scaling, crop and orientation, position list, title and indicate flag,
  // then the size edit of the block's side (both emptied and disabled first). Nothing without a
  // current print page.
  void UpdateControls() override;

  // A number chosen from the list: the current page moved there.
  void OnPageNumberChosen(int number);
  // A radio of the scaling or the orientation group was clicked.
  void OnRadioClicked(int controlId);
  void OnCropClicked(bool checked);
  // A position chosen from the list (its item data).
  void OnTitleBlockPositionChosen(int position);
  void OnIndicateScaleClicked(bool checked);

protected:
  void BuildControls() override;

private:
  // The page's change, made as one undo step with the print page notice.
  void ApplyPageStep(const std::string& undoLabel, const std::function<void(CPrintPage&)>& change);

  QComboBox* m_pPageNumber = nullptr;
  QComboBox* m_pPosition = nullptr;
  QButtonGroup* m_pScaling = nullptr;
  QButtonGroup* m_pOrientation = nullptr;
  QAbstractButton* m_pCrop = nullptr;
  QAbstractButton* m_pIndicateScale = nullptr;
};

class CPrintPagePropertySheet : public CKelvorPropertySheet {
  Q_OBJECT
public:
  explicit CPrintPagePropertySheet(CKelvorPropertiesView* pane);
  // The General page, when the document has a current print page; it is never taken away.
  void UpdatePageSet() override;
  CPrintPagePropertyPageGeneral& GetGeneralPage() { return m_general; }

private:
  CPrintPagePropertyPageGeneral m_general;
};

class CPrintPagePropertiesView : public CKelvorPropertiesView {
  Q_OBJECT
public:
  static constexpr int kViewType = ViewTypePrintPageProperties;
  explicit CPrintPagePropertiesView(QWidget* parent = nullptr);
  int GetViewType() const override { return kViewType; }
  // The print page or the network data.
  unsigned GetRefreshHints() const override { return HintPrintPage | HintNetworkData; }
  void OnInitialUpdate() override;
  // The sheet reloaded when there is a current print page; hidden while there is none.
  void RefreshSheet() override;
  CPrintPagePropertySheet* GetPrintPageSheet() const;
};

// Titled "Print Page Properties"; narrow and tall at first, never below 200 x 200.
class CPrintPagePropertiesChildFrame : public CMultiViewChildFrame {
  Q_OBJECT
public:
  CPrintPagePropertiesChildFrame(CMultiViewDocument* document, CPrintPagePropertiesView* view);
  CPrintPagePropertiesView* GetView() const { return m_pView; }

private:
  CPrintPagePropertiesView* m_pView;
};
