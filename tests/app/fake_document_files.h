#pragma once
// A small line format that stands in for the document and TRANSYT file formats in the
// document's tests: it carries the nodes, links, connectors, labels and flow groups, so that
// open, save and reloads can be followed, and it can be told to fail.
//
//   SCHEMA <version> | EMBED <0|1> | FLOWGROUP <title> | NODE <n> | LINK <n> <node>
//   CONN <in> <out> | LABEL <text> | PROBLEM <text>   (recorded, the load goes on)
//   CORRUPT <text> | LATER <text> | INVALID <text> | REFUSE <text>   (the load fails)
//
// A TRANSYT file: "TRANSYT 12.0" first for version 2, then the title, then "    1 ..." and
// the same NODE / LINK lines, and "LAYOUT" when the layout cards are asked for.
#include <sstream>
#include <stdexcept>

#include "document/document_files.h"
#include "document/kelvor_doc.h"
#include "cards/card_errors.h"
#include "cards/file_data_errors.h"
#include "model/kelvor_network.h"
#include "model/labels.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/preferences.h"

class FakeDocumentFiles : public CDocumentFiles {
public:
  void ReadDocument(CKelvorDoc& doc, const std::string& bytes, CFileDataErrors& problems) override {
    ++reads;
    Parse(doc, bytes, problems);
  }
  void ImportTransytFile(CKelvorDoc& doc, const std::string& bytes, CFileDataErrors& problems) override {
    ++imports;
    Parse(doc, bytes, problems);
    CKelvorNetwork& net = doc.GetNetwork();
    if (net.GetFlowGroups().GetCount() == 0) {
      CFlowGroup* g = net.GetFlowGroups().InsertFlowGroup(1, -1, true);
      g->SetTitle("Imported");
      net.SetCurrentFlowGroup(g);
    }
  }
  std::string WriteDocument(CKelvorDoc& doc, int schema, bool embedResults, CFileDataErrors& warnings) override {
    if (failWrite) throw std::runtime_error("Value too wide for its field");
    if (!clampWarning.empty()) warnings.AddError(clampWarning, CFileDataError::Warning);
    return "SCHEMA " + std::string(schema == 3 ? "2.13" : "2.9") + "\r\nEMBED " + (embedResults ? "1" : "0") +
           "\r\n" + Body(doc);
  }
  std::string WriteTransytFile(CKelvorDoc& doc, int, bool layoutCards) override {
    lastTransytVersion = Preferences().TranVersion;
    std::string s = Preferences().TranVersion == 2 ? "TRANSYT 12.0\r\n" : "";
    s += "Network title\r\n    1    60\r\n";
    if (layoutCards) s += "LAYOUT\r\n";
    return s + Body(doc);
  }
  std::string WriteSnapshot(CKelvorDoc& doc) override { return "SCHEMA 2.13\n" + Body(doc); }
  void ReadSnapshot(CKelvorDoc& doc, std::string_view snapshot) override {
    doc.GetDocData().GetContent().Reset();
    CFileDataErrors problems;
    Parse(doc, std::string(snapshot), problems);
  }

  static std::string Body(CKelvorDoc& doc) {
    CKelvorNetwork& net = doc.GetNetwork();
    std::string s;
    CFlowGroups::CFlowGroupIter g(net.GetFlowGroups());
    for (CFlowGroup* f = g.First(); f; f = g.Next()) s += "FLOWGROUP " + f->GetTitle() + "\r\n";
    for (auto& [number, node] : net.GetNodes()->ByNumber()) s += "NODE " + std::to_string(number) + "\r\n";
    for (auto& [number, base] : net.GetLinks()->ByNumber()) {
      CKelvorLink* link = net.GetLinks()->FindLink(number);
      s += "LINK " + std::to_string(number) + " " + std::to_string(link->GetNode() ? link->GetNode()->GetNumber() : 0) +
           "\r\n";
    }
    CKelvorLinkConnectors::CLinkConnectorIter c(*net.GetLinkConnectors());
    for (CKelvorLinkConnector* k = c.First(); k; k = c.Next())
      s += "CONN " + std::to_string(k->GetInLink()->GetNumber()) + " " + std::to_string(k->GetOutLink()->GetNumber()) +
           "\r\n";
    CLabels::CLabelIter l(doc.GetDocData().GetLabels());
    for (CLabel* label = l.First(); label; label = l.Next()) s += "LABEL " + label->GetText() + "\r\n";
    return s;
  }

  int reads = 0, imports = 0, lastTransytVersion = -1;
  bool failWrite = false;
  std::string clampWarning;

private:
  static void Parse(CKelvorDoc& doc, const std::string& bytes, CFileDataErrors& problems) {
    CKelvorNetwork& net = doc.GetNetwork();
    std::istringstream in(bytes);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::istringstream words(line);
      std::string tag;
      words >> tag;
      std::string rest;
      std::getline(words >> std::ws, rest);
      if (tag == "FLOWGROUP") {
        CFlowGroup* f = net.GetFlowGroups().InsertFlowGroup(net.GetFlowGroups().GetCount() + 1, -1, true);
        f->SetTitle(rest);
        if (net.GetCurrentFlowGroupId() == -1) net.SetCurrentFlowGroup(f);
      } else if (tag == "NODE") {
        net.GetNodes()->AddNode(std::stoi(rest), NodeTypeSignalled);
      } else if (tag == "LINK") {
        std::istringstream v(rest);
        int number = 0, node = 0;
        v >> number >> node;
        CMasterLink* link = net.GetLinks()->CreateMajorLink(number);
        if (CKelvorNode* n = net.GetNodes()->FindNode(node)) n->GetLinksAtNode()->AddLink(link);
      } else if (tag == "CONN") {
        std::istringstream v(rest);
        int a = 0, b = 0;
        v >> a >> b;
        net.GetLinkConnectors()->AddConnector(net.GetLinks()->FindLink(a), net.GetLinks()->FindLink(b));
      } else if (tag == "LABEL") {
        CLabels& labels = doc.GetDocData().GetLabels();
        labels.InsertLabel(labels.GetCount() + 1)->SetText(rest);
      } else if (tag == "PROBLEM") {
        problems.AddError(rest, CFileDataError::Warning);
      } else if (tag == "CORRUPT") {
        throw errCorruptCardData(rest);
      } else if (tag == "LATER") {
        throw errIncompatibleSchema(rest);
      } else if (tag == "INVALID") {
        throw std::runtime_error(rest);
      } else if (tag == "REFUSE") {
        throw std::logic_error(rest);
      }
    }
  }
};
