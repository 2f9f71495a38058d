#pragma once
// The stand-in TRANSYT of the build tree and the golden small network that it runs, for tests
// that run TRANSYT through the program.
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "app/kelvor_app.h"
#include "document/kelvor_doc.h"
#include "model/graph_plot_pages.h"
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/link_connectors.h"
#include "model/links.h"
#include "model/preferences.h"
#include "model/signal_node_control.h"

inline const char* const kGoldenTransytDeck = KELVOR_TEST_DATA "/transyt/golden/small_network_t11.dat";

// The stand-in TRANSYT of the build tree, running in the given folder.
inline void UseStandInTransyt(const QTemporaryDir& temp) {
  CPreferences& prefs = Preferences();
  const std::string standIn = std::string(KELVOR_BINARY_DIR) + "/transyt/";
  prefs.TranV11Dir = prefs.TranV12Dir = standIn;
  prefs.TranV11ExeName = prefs.TranV12ExeName = "transyt.exe";
  prefs.TranV11TempDir = prefs.TranV12TempDir = temp.path().toStdString() + "/";
  prefs.TranVersion = 1;
}

// Imports the golden TRANSYT deck as File Import does (the coordinates question answered No).
inline CKelvorDoc* ImportGoldenDeck(CKelvorApp& app) {
  app.m_nOpenFileKind = OpenTransytFile;
  app.m_bAddToRecentFiles = false;
  return dynamic_cast<CKelvorDoc*>(app.OpenDocumentFile(kGoldenTransytDeck));
}

// The golden deck's network with the two things put right that stop TRANSYT: the deck builder's
// fixture has 90 steps (at most 60) and connectors without a cruise value.
inline CKelvorDoc* ImportRunnableGoldenDeck(CKelvorApp& app) {
  CKelvorDoc* doc = ImportGoldenDeck(app);
  if (!doc) return nullptr;
  CKelvorNetwork& net = doc->GetNetwork();
  const int fg = net.GetCurrentFlowGroupId();
  net.SetNumberOfSteps(fg, 60, false);
  for (const auto& [key, connector] : net.GetLinkConnectors()->Entries()) {
    auto* c = static_cast<CKelvorLinkConnector*>(connector);
    if (const CLinkConnectorFlowGroup* data = c->GetFlowGroup(fg); !data || data->m_cruise < 1)
      c->SetCruiseSpeedOrTime(fg, 20, false);
  }
  for (const auto& [number, link] : net.GetLinks()->ByNumber()) {
    auto* l = static_cast<CKelvorLink*>(link);
    if (const CLinkFlowGroup* data = l->GetFlowGroup(fg); !data || (!data->m_bus && data->m_cruise < 1))
      l->SetCruiseSpeedOrTime(fg, 20, false);
  }
  doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
  doc->SetModifiedFlag(false);
  return doc;
}

// A graph plot page of four of the golden network's links, so that the TRANSYT graphs draw.
inline void PlotFourGoldenLinks(CKelvorNetwork& net) {
  CGraphPlotPage* page = net.GetGraphPlotPages().AddPage();
  const int plotted[4] = {11, 21, 12, 22};
  for (int slot = 0; slot < 4; ++slot) page->SetPlotLink(slot, net.GetLinks()->FindLink(plotted[slot]));
}
