#pragma once
// The intergreen tables of one signalled node in a report, in the form of the grids the user
// edits: "Intergreen Table" (kind 4, link to link, with each link's description under its number
// when asked), "Phase Intergreen Table" (kind 15) and "Phase Intergreen Converter Link Map"
// (kind 16, the links and the phases that run them). Each fragment holds the grid provider of its
// table, points it at its node at every rendering and writes the provider's cells, headings and
// colours as a report table under the heading lines. And their options views.
#include "reportbuilder/report_fragment_components.h"
#include "reportbuilder/report_fragment_options_components.h"
#include "reportbuilder/report_fragment_options_view.h"
#include "viewcore/link_intergreen_grid_data_provider.h"
#include "viewcore/phase_conversion_providers.h"

class QComboBox;
class CReportTableCell;

// What the three kinds share: the heading block (fragment name, node text), the content cell
// and the provider pointed at the chosen node (null when it has gone).
class CKelvorNodeTableReportFragment : public CReportFragment, public CKelvorNodeReportFragmentComponent {
public:
  using CReportFragment::CReportFragment;
  void Render(CReportSourceDocument* document, CReportBodiesOwner* section, CReportDefinition* report) override;

protected:
  // The provider the fragment renders; the base points it at the node and the network.
  virtual CGridDataProvider& Provider() = 0;
  virtual void SetProviderNode(CKelvorNode* node, CKelvorNetwork* network) = 0;
  // Writes the provider's grid (or its message) into the content cell.
  virtual void RenderGrid(CReportTableCell* content);
};

// A node table fragment of one kind over its own provider.
template <class TProvider, int Kind>
class TKelvorNodeGridReportFragment : public CKelvorNodeTableReportFragment {
public:
  using CKelvorNodeTableReportFragment::CKelvorNodeTableReportFragment;
  int GetKind() const override { return Kind; }

  TProvider m_provider;

protected:
  CGridDataProvider& Provider() override { return m_provider; }
  void SetProviderNode(CKelvorNode* node, CKelvorNetwork* network) override {
    m_provider.SetNode(node);
    m_provider.SetNetwork(network);
  }
};

class CKelvorIntergreenTableReportFragment
    : public TKelvorNodeGridReportFragment<CLinkIntergreenGridDataProvider, kFragmentIntergreenTable> {
public:
  using TKelvorNodeGridReportFragment::TKelvorNodeGridReportFragment;

  bool m_bShowLinkDescription = false;

protected:
  // The grid as the generic grid table, every heading and cell centred, each link heading
  // followed by the link's description in a second paragraph while that is asked for.
  void RenderGrid(CReportTableCell* content) override;
};

class CKelvorPhaseIntergreenTableReportFragment
    : public TKelvorNodeGridReportFragment<CPhaseIntergreenGridDataProvider, kFragmentPhaseIntergreenTable> {
public:
  using TKelvorNodeGridReportFragment::TKelvorNodeGridReportFragment;
};

class CKelvorPhaseIntergreenConversionReportFragment
    : public TKelvorNodeGridReportFragment<CPhaseIntergreenConversionGridDataProvider,
                                           kFragmentPhaseIntergreenConversion> {
public:
  using TKelvorNodeGridReportFragment::TKelvorNodeGridReportFragment;
};

// The options of the three: name, show name, orientation, the node list (signalled nodes) with
// "Show Node Number"; the link intergreen form adds "Show Link Description".
class CKelvorNodeTableFragmentOptionsView : public CReportFragmentOptionsView,
                                            public CKelvorNodeReportFragmentOptionsViewComponent {
  Q_OBJECT
public:
  struct Ids {
    int form;
    CommonControlIds common;
    int node, showNodeNumber;
    int showLinkDescription = 0;  // 0: no such control
  };
  CKelvorNodeTableFragmentOptionsView(int kind, const Ids& ids, QWidget* parent = nullptr);
  bool ShowsKind(int kind) const override { return kind == m_nKind; }
  void UpdateControls() override;

  QComboBox* NodeList() const { return m_pNode; }

private:
  CKelvorNodeReportFragmentComponent* NodeComponent() const;
  CKelvorIntergreenTableReportFragment* IntergreenFragment() const;
  void OnShowLinkDescriptionClicked();

  int m_nKind;
  QComboBox* m_pNode = nullptr;
  QAbstractButton* m_pShowNodeNumber = nullptr;
  QAbstractButton* m_pShowLinkDescription = nullptr;
};

class CKelvorIntergreenTableReportFragmentOptionsView : public CKelvorNodeTableFragmentOptionsView {
  Q_OBJECT
public:
  static constexpr int kFormId = 203;
  static constexpr int IdShowLinkDescription = 1613;
  explicit CKelvorIntergreenTableReportFragmentOptionsView(QWidget* parent = nullptr);
};

class CKelvorPhaseIntergreenTableReportFragmentOptionsView : public CKelvorNodeTableFragmentOptionsView {
  Q_OBJECT
public:
  static constexpr int kFormId = 238;
  explicit CKelvorPhaseIntergreenTableReportFragmentOptionsView(QWidget* parent = nullptr);
};

class CKelvorPhaseIntergreenConversionReportFragmentOptionsView : public CKelvorNodeTableFragmentOptionsView {
  Q_OBJECT
public:
  static constexpr int kFormId = 239;
  explicit CKelvorPhaseIntergreenConversionReportFragmentOptionsView(QWidget* parent = nullptr);
};
