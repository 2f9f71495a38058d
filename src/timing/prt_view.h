#pragma once
// The PRT viewer (view type 19): TRANSYT's print text of the current flow group, read only,
// either the lines of the selected result set or the whole file, with the lines and columns the
// print-file reader marked shaded and red. A slider sets the text size (kept in the program's
// settings) and a button saves the whole print text as a ".prt" file. Undo in this window undoes
// the document's last edit, not typing.
#include <QPlainTextEdit>
#include <QWidget>
#include <cstddef>

#include "document/multi_view_frames.h"
#include "platform/device_context.h"
#include "viewkit/resizeable_view.h"

class CKelvorDoc;
class CTransytResult;
class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

class CPrtView : public TResizeableWidget<QPlainTextEdit> {
  Q_OBJECT
public:
  static constexpr int kViewType = 19;

  explicit CPrtView(QWidget* parent = nullptr);
  int GetViewType() const override { return kViewType; }

  void OnInitialUpdate() override;
  // Results, display state (the selected result set) and flow group changes refill the text.
  void OnUpdate(QWidget* sender, unsigned hint) override;

  // Replaces the text, keeping the line on top, and marks it.
  void FillText();
  void UpdateDialogBar();
  // The slider's new text size in points.
  void OnTextSize(int points);
  void OnDisplayEntireFile(bool entire);
  bool CanSavePrt() const;
  void SavePrt();
  bool IsDisplayingEntireFile() const { return m_entireFile; }

private:
  CKelvorDoc* GetKelvorDoc() const;
  CTransytResult* GetResult() const;
  // What the text was filled from, to tell when it no longer is the document's.
  struct CShownState {
    const CTransytResult* result = nullptr;
    bool hasResults = false;
    int selectedSet = 0;
    int setCount = 0;
    std::size_t textSize = 0;
    bool operator==(const CShownState&) const = default;
  };
  CShownState ShownState() const;
  void ApplyTextSize(int points);

  bool m_entireFile = false;
  CShownState m_shown;
};

// The bar above the text: the flow group's swatch and name, the text size slider, "Display
// Entire PRT File" and "Save Prt To File...".
class CPrtDialogBar : public QWidget {
  Q_OBJECT
public:
  explicit CPrtDialogBar(QWidget* parent = nullptr);
  void ShowFlowGroup(const std::string& name, COLORREF colour);
  void SetTextSize(int points);
  QLabel* Swatch() const { return m_swatch; }
  QLabel* FlowGroupNameLabel() const { return m_name; }
  QSlider* TextSizeSlider() const { return m_slider; }
  QCheckBox* EntireFileBox() const { return m_entire; }
  QPushButton* SaveButton() const { return m_save; }

private:
  QLabel* m_swatch;
  QLabel* m_name;
  QSlider* m_slider;
  QCheckBox* m_entire;
  QPushButton* m_save;
};

class CPrtViewChildFrame : public CMultiViewChildFrame {
  Q_OBJECT
public:
  CPrtViewChildFrame(CMultiViewDocument* document, CPrtView* view);
  CPrtView* GetView() const { return m_view; }
  CPrtDialogBar* GetDialogBar() const { return m_bar; }

private:
  CPrtView* m_view;
  CPrtDialogBar* m_bar;
};
