#pragma once
// Small builders for model tests: a network with nodes, major and minor links placed at nodes.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "model/kelvor_network.h"
#include "model/link_controls.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/preferences.h"

// The message a setter refuses a value with, empty when it takes it.
inline std::string Refusal(const std::function<void()>& set) {
  try {
    set();
    return "";
  } catch (const std::range_error& e) {
    return e.what();
  }
}

// Restores the global settings after each test that changes them.
class PreferencesGuard {
public:
  PreferencesGuard() : m_saved(Preferences()) {}
  ~PreferencesGuard() { Preferences() = m_saved; }

private:
  CPreferences m_saved;
};

class ModelTest : public ::testing::Test {
protected:
  PreferencesGuard prefsGuard;
  CKelvorNetwork net{true};

  CKelvorNode* Node(int number, int type = NodeTypeSignalled) {
    CKelvorNode* n = net.GetNodes()->AddNode(number, type);
    EXPECT_NE(n, nullptr);
    return n;
  }
  CMasterLink* Major(int number, CKelvorNode* node = nullptr) {
    CMasterLink* l = net.GetLinks()->CreateMajorLink(number);
    EXPECT_NE(l, nullptr);
    if (l && node) node->GetLinksAtNode()->AddLink(l);
    return l;
  }
  CChildLink* Minor(int number, CMasterLink* master) {
    CChildLink* l = net.GetLinks()->CreateMinorLink(number);
    EXPECT_NE(l, nullptr);
    if (l && master) {
      master->GetChildLinks().AddChildLink(l);
      if (master->GetNode()) master->GetNode()->GetLinksAtNode()->AddLink(l);
    }
    return l;
  }
  CKelvorLinkConnector* Connect(CKelvorLink* in, CKelvorLink* out) {
    return net.GetLinkConnectors()->AddConnector(in, out);
  }
  CFlowGroup* AddFlowGroup() {
    return net.GetFlowGroups().InsertFlowGroup(net.GetFlowGroups().GetCount() + 1, -1, true);
  }
};

// Names table-driven cases by their place in the table (the structs hold no printable name).
struct CaseIndexName {
  template <class T>
  std::string operator()(const ::testing::TestParamInfo<T>& info) const {
    return "case" + std::to_string(info.index);
  }
};
