#pragma once
// "Flow Profile Graphs" (kind 9), "Uniform Queue Graphs" (13) and "PI/Offset Graphs" (14): the
// TRANSYT graphs of one flow group, one picture per occupied slot of the network's graph plot
// pages, laid out as the TRANSYT graphs view lays them out: two graphs across, two rows per plot
// page, an empty cell for an empty slot. Results are run on demand when the stored ones are not
// usable. Each graph reads its stored display settings (time origin, scale, effective greens)
// under its own graph type, whatever type the graphs view shows. One options view (form 208)
// serves the three kinds.
#include <memory>

#include "reportbuilder/diagram_fragment_options.h"
#include "reportbuilder/report_fragment_components.h"

class QComboBox;
class QLabel;
class CKelvorLink;
class CTransytGraphLinkRenderer;

inline constexpr const char* kNoGraphsText = "There are no graphs";

class CKelvorTransytGraphReportFragment : public CReportFragment, public CKelvorFlowGroupReportFragmentComponent {
public:
  using CReportFragment::CReportFragment;
  void Render(CReportSourceDocument* document, CReportBodiesOwner* section, CReportDefinition* report) override;
  // The graph type of the kind: 0 flow profile, 1 uniform queue, 2 performance index.
  virtual int GetGraphType() const = 0;
  // The picture of one graph of the result into a new paragraph of the cell: a tile of graph
  // width x 10 by three quarters of that, in 0.1 mm.
  void RenderGraph(CKelvorDoc& document, const CTransytResult& result, int page, int slot, const CKelvorLink& link,
                   CReportTableCell* cell) const;
  // The tile a graph is drawn in (0.1 mm), from the graph width.
  CRect GetTileRect() const;

  int m_nGraphWidth = 80;  // millimetres

private:
  std::unique_ptr<CTransytGraphLinkRenderer> MakeRenderer(CKelvorDoc& document) const;
};

class CKelvorTransytGraphFlowProfilesReportFragment : public CKelvorTransytGraphReportFragment {
public:
  using CKelvorTransytGraphReportFragment::CKelvorTransytGraphReportFragment;
  int GetKind() const override { return kFragmentFlowProfileGraphs; }
  int GetGraphType() const override { return 0; }
};

class CKelvorTransytGraphUniformQueueReportFragment : public CKelvorTransytGraphReportFragment {
public:
  using CKelvorTransytGraphReportFragment::CKelvorTransytGraphReportFragment;
  int GetKind() const override { return kFragmentUniformQueueGraphs; }
  int GetGraphType() const override { return 1; }
};

class CKelvorTransytGraphOffsetPIReportFragment : public CKelvorTransytGraphReportFragment {
public:
  using CKelvorTransytGraphReportFragment::CKelvorTransytGraphReportFragment;
  int GetKind() const override { return kFragmentOffsetPIGraphs; }
  int GetGraphType() const override { return 2; }
};

class CKelvorTransytGraphReportFragmentOptionsView : public CDiagramFragmentOptionsView {
  Q_OBJECT
public:
  static constexpr int kFormId = 208;
  enum : int {
    IdName = 1421, IdShowName = 1422, IdFlowGroup = 1423, IdShowDescription = 1424, IdWidth = 1425,
    IdNoGraphsNote = 1426, IdPortrait = 1479, IdLandscape = 1480
  };
  explicit CKelvorTransytGraphReportFragmentOptionsView(QWidget* parent = nullptr);
  bool ShowsKind(int kind) const override;
  void UpdateControls() override;
  // The current fragment when it is one of the three graph kinds, else null.
  CKelvorTransytGraphReportFragment* GetGraphFragment() const;

private:
  void OnWidthFocusLost();

  CFocusLossEdit* m_pWidth = nullptr;
  QLabel* m_pNoGraphsNote = nullptr;
};
