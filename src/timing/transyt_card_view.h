#pragma once
// The TRANSYT card view (view type 10): the input deck the current flow group gives TRANSYT, one
// row per card and one column per five-column field (viewcore/transyt_card_grid_data_provider.h),
// some fields edited in place, one undo checkpoint per edited cell. The deck is built again from
// the model after every change of network data or flow group, so the grid always shows what
// TRANSYT would be given. The bar above shows the current flow group's colour and name; a
// network with errors that stop the deck from being built shows a message instead of the grid.
#include <QWidget>
#include <memory>

#include "timing/grid_view.h"
#include "viewcore/transyt_card_grid_data_provider.h"

class CKelvorDoc;
class CTransytFileData;
class QLabel;

class CTransytCardView : public CGridView {
  Q_OBJECT
public:
  static constexpr int kViewType = 10;
  static constexpr const char* kViewName = "TRANSYT Card View";
  static constexpr const char* kNotValidMessage = "The TRANSYT file cannot be built due to errors in the network.";

  explicit CTransytCardView(QWidget* parent = nullptr);
  ~CTransytCardView() override;
  int GetViewType() const override { return kViewType; }
  CGridDataProvider* GetGridDataProvider() override { return &m_provider; }
  CGridDataProvider* GetDrawingDataProvider() override { return &m_provider; }
  CTransytCardGridDataProvider& Provider() { return m_provider; }
  CKelvorDoc* GetKelvorDoc() const;

  void OnInitialUpdate() override;
  // Hint bits 1 or 32 build the deck again from the model; every update renews the bar.
  void OnUpdate(QWidget* sender, unsigned hint) override;
  void OnDraw(CDeviceContext& dc) override;
  // Every view hears of the edited field (hint 1).
  void OnGridDataChanged() override;
  void UpdateDialogBar();

private:
  void BuildDeck();

  CTransytCardGridDataProvider m_provider;
  std::unique_ptr<CTransytFileData> m_deck;
  bool m_validForExport = false;
};

// The bar above the grid: the flow group's colour swatch and its name.
class CTransytCardViewDialogBar : public QWidget {
  Q_OBJECT
public:
  explicit CTransytCardViewDialogBar(QWidget* parent = nullptr);
  void ShowFlowGroup(const QString& name, COLORREF colour);
  QLabel* NameLabel() const { return m_name; }
  QLabel* Swatch() const { return m_swatch; }

private:
  QLabel* m_swatch;
  QLabel* m_name;
};

class CTransytCardViewChildFrame : public CGridViewChildFrame {
  Q_OBJECT
public:
  CTransytCardViewChildFrame(CMultiViewDocument* document, CTransytCardView* view);
  CTransytCardView* GetView() const { return m_view; }
  CTransytCardViewDialogBar* GetDialogBar() const { return m_bar; }

private:
  CTransytCardView* m_view;
  CTransytCardViewDialogBar* m_bar;
};
