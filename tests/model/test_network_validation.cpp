/*
 * Checks the limits that network setters enforce and the error lists that validation builds. With
 * its check flag on, a setter refuses a bad value by throwing, which Refusal turns into a message,
 * empty if the value was taken; with the flag off it stores the bad value for validation to find.
 * ValidationFixture plants known faults this way, and its tests compare the resulting list for
 * each flow group. A replacement for the C++ runtime's throw function counts exceptions, so that
 * the last test can require validation to raise none.
 */
#include <cxxabi.h>
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "model/master_link.h"
#include "signal_fixture.h"

namespace {

// A validation error flattened to plain values. The defaulted comparison covers all five fields,
// and the stream operator lets a failed EXPECT_EQ print the entries readably.
struct Entry {
  std::string text;
  int severity, category, pageCode;
  ValidationItem item;
  friend bool operator==(const Entry&, const Entry&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Entry& e) {
    return os << "{" << e.text << ", " << e.severity << ", " << e.category << ", " << e.pageCode << ", " << e.item << "}";
  }
};

// Copies the errors in list order, so comparing two vectors also checks their order and number.
std::vector<Entry> Entries(const CValidationErrors& list) {
  std::vector<Entry> v;
  for (int i = 0; i < list.GetCount(); ++i) {
    const CValidationError* e = list.GetError(i);
    v.push_back({e->GetText(), e->GetSeverity(), e->GetCategory(), e->GetPageCode(), e->GetItem()});
  }
  return v;
}

// One setter's boundaries under one TRANSYT version: values accepted and refused.
struct BoundaryCase {
  const char* name;
  std::function<void(CKelvorNetwork&, int)> set;
  // Values for Preferences().TranVersion. The case names pair 0 and 1 with 10/11, 2 with 12, and 3
  // with the remaining rules.
  std::vector<int> versions;
  std::vector<int> accepted;
  // Empty where the version sets no limit; the message is then unused.
  std::vector<int> refused;
  const char* message;
};

}  // namespace

TEST_F(ModelTest, ParameterSetterBoundariesByVersion) {
  const int fg = AddFlowGroup()->GetId();
  // Steps may not exceed the cycle time, so the cycle is raised to 300 first. With a shorter one,
  // the accepted 300 in the "steps 12" row would be refused.
  net.SetCycleTime(fg, 300, false);
  // Wraps a setter taking a value and a check flag, with the check on. The member pointer is
  // captured by value because the inner lambda outlives this call.
  auto set = [](void (CKelvorNetwork::*setter)(int, bool)) {
    return [setter](CKelvorNetwork& n, int v) { (n.*setter)(v, true); };
  };
  const std::vector<int> all = {0, 1, 2, 3};
  // Rows give values on the limits and just beyond them. For the 10/11 scale factors zero is
  // accepted apart from the range, so 0 passes while 9 or 49 does not.
  const BoundaryCase cases[] = {
      {"time period", set(&CKelvorNetwork::SetTimePeriod), all, {1, 1200}, {0, 1201},
       "Time period must be in the range 1 to 1200 seconds"},
      {"start displacement", set(&CKelvorNetwork::SetStartDisplacement), all, {0, 10}, {-1, 11},
       "Start effective green displacement must be in the range 0 to 10"},
      {"end displacement", set(&CKelvorNetwork::SetEndDisplacement), all, {0, 10}, {-1, 11},
       "End effective green displacement must be in the range 0 to 10"},
      {"equisat", set(&CKelvorNetwork::SetEquisat), all, {0, 1}, {-1, 2}, "EQUISAT setting must be either 0 or 1"},
      {"equal double cycling", set(&CKelvorNetwork::SetEqualDoubleCycling), all, {0, 1}, {2},
       "Equal double-cycling setting must be either 0 or 1"},
      {"flow scale 10/11", set(&CKelvorNetwork::SetFlowScaleFactor), {0, 1}, {0, 10, 200}, {5, 9, 201},
       "Flow scaling factor must be zero or in the range 10 to 200"},
      {"flow scale 12", set(&CKelvorNetwork::SetFlowScaleFactor), {2}, {0, 5, 99999}, {-1, 100000},
       "Flow scaling factor must in the range 0 to 99999"},
      {"flow scale other", set(&CKelvorNetwork::SetFlowScaleFactor), {3}, {-5, 5, 1000000}, {}, ""},
      {"speed scale 10/11", set(&CKelvorNetwork::SetSpeedTimeScaleFactor), {0, 1}, {0, 50, 200}, {49, 201},
       "Speed/time scaling factor must be zero or in the range 50 to 200"},
      {"speed scale 12", set(&CKelvorNetwork::SetSpeedTimeScaleFactor), {2}, {0, 49, 99999}, {-1, 100000},
       "Speed/time scaling factor must be in the range 0 to 99999"},
      {"speed scale other", set(&CKelvorNetwork::SetSpeedTimeScaleFactor), {3}, {-1, 100000}, {}, ""},
      {"cruise setting", set(&CKelvorNetwork::SetCruiseTimesOrSpeeds), all, {0, 1}, {2},
       "Cruise-times or speeds setting must be either 0 or 1"},
      {"optimisation", set(&CKelvorNetwork::SetOptimisationType), all, {0, 2}, {-1, 3},
       "Optimisation type setting must be 0, 1 or 2"},
      {"value of delay", set(&CKelvorNetwork::SetValueOfDelay), all, {0, 99999}, {-1, 100000},
       "Value of delay must be in the range 0 to 99999"},
      {"value of stops", set(&CKelvorNetwork::SetValueOfStops), all, {0, 99999}, {-1, 100000},
       "Value of stops must be in the range 0 to 99999"},
      {"fuel A", set(&CKelvorNetwork::SetFuelCoefficientA), all, {-9999, 99999}, {-10000, 100000},
       "Value of coefficient A must be in the range -9999 to 99999"},
      {"fuel E", set(&CKelvorNetwork::SetFuelCoefficientE), all, {-9999, 99999}, {-10000, 100000},
       "Value of coefficient E must be in the range -9999 to 99999"},
      {"PCU length", set(&CKelvorNetwork::SetPcuLength), all, {100, 1000}, {99, 1001},
       "PCU length must be in the range 1m to 10m"},
      {"lane saturation flow", set(&CKelvorNetwork::SetStandardLaneSaturationFlow), all, {500, 20000}, {499, 20001},
       "Standard lane saturation flow must be in the range 500 to 20000"},
      {"steps 10/11", [fg](CKelvorNetwork& n, int v) { n.SetNumberOfSteps(fg, v, true); }, {0, 1}, {5, 60}, {4, 61},
       "Number of steps must be in the range 5 to 60, and not greater than the cycle time."},
      {"steps 12", [fg](CKelvorNetwork& n, int v) { n.SetNumberOfSteps(fg, v, true); }, {2}, {5, 300}, {4, 301},
       "Number of steps must be in the range 5 to 300, and not greater than the cycle time."},
      {"steps other", [fg](CKelvorNetwork& n, int v) { n.SetNumberOfSteps(fg, v, true); }, {3}, {0, 1000}, {}, ""},
  };
  for (const BoundaryCase& c : cases) {
    for (int version : c.versions) {
      // The limits depend on the version in force when the setter is called, so it is switched
      // before each pass over the values.
      Preferences().TranVersion = version;
      for (int v : c.accepted) EXPECT_EQ(Refusal([&] { c.set(net, v); }), "") << c.name << " v" << version << " " << v;
      for (int v : c.refused)
        EXPECT_EQ(Refusal([&] { c.set(net, v); }), c.message) << c.name << " v" << version << " " << v;
    }
  }
  // A refusal stores nothing; an unchecked value is stored as it is.
  Preferences().TranVersion = 2;
  net.SetValueOfStops(100, true);
  EXPECT_NE(Refusal([&] { net.SetValueOfStops(-1, true); }), "");
  EXPECT_EQ(net.GetValueOfStops(), 100);
  net.SetPcuLength(50, false);
  EXPECT_EQ(net.GetPcuLength(), 50);
  // Steps are checked against the stored cycle time.
  net.SetCycleTime(fg, 299, false);
  // 300 lies inside 5 to 300, but the stored cycle is now 299, so only the second half of the rule
  // refuses it.
  EXPECT_NE(Refusal([&] { net.SetNumberOfSteps(fg, 300, true); }), "");
}

TEST_F(ModelTest, NodeCountRules) {
  EXPECT_EQ(Refusal([&] { net.ValidateNodeCount(100); }), "");
  EXPECT_EQ(Refusal([&] { net.ValidateNodeCount(101); }), "There can be no more than 100 nodes.");
  // One bottleneck link takes the limit from 100 to 99, so the count of 100 that passed above now
  // fails.
  Major(1)->SetBottleneck();
  EXPECT_EQ(Refusal([&] { net.ValidateNodeCount(100); }),
            "There can be no more than 99 nodes when modelling bottlenecks");
  EXPECT_EQ(Refusal([&] { CKelvorNetwork::ValidateSignalledNodes(0); }), "There must be at least one signalled node");
}

// Three signalled nodes, eight links, two flow groups, with a few faults in place.
class ValidationFixture : public ModelTest {
protected:
  // Ids of the two flow groups. Group b is made as a copy of a, and faults stored on links or on
  // the network itself show up in the lists of both.
  int a = 0, b = 0;
  // Ends up as the connector from link 21 into link 31, the last one made in SetUp.
  CKelvorLinkConnector* faulty = nullptr;

  void SetUp() override {
    Preferences().TranVersion = 2;
    Preferences().TranV12Dir = "/nonexistent-kelvor-transyt/";
    // Group a must exist before MakeLink runs, because that writes flows and cruise values for it.
    a = AddFlowGroup()->GetId();
    net.SetCycleTime(a, 60, true);
    std::map<int, CMasterLink*> links;
    for (int n = 1; n <= 3; ++n) {
      CKelvorNode* node = net.CreateNode(n, NodeTypeSignalled);
      CSignalNodeControl* control = node->GetSignalNodeControl();
      CMasterLink* l1 = MakeLink(node, n * 10 + 1, ControlSignal);
      CMasterLink* l2 = MakeLink(node, n * 10 + 2, ControlSignal);
      links[l1->GetNumber()] = l1;
      // 35 is over the limit of 30, and the check is off so that it is stored.
      if (n == 2) control->GetLinkIntergreens().SetIntergreen(l1, l2, 35, false);
      CStage* s1 = control->GetStages().InsertStage(1);
      CStage* s2 = control->GetStages().InsertStage(2);
      s1->AddLink(l1, true);
      s2->AddLink(l2, true);
      control->GetSequence(a)->InsertStage(1, s1);
      control->GetSequence(a)->InsertStage(2, s2);
    }
    CKelvorNode* three = net.GetNodes()->FindNode(3);
    CMasterLink* giveWay = MakeLink(three, 33, ControlGiveWay);
    giveWay->GetPriorityLinkControl()->SetMaxOpposedFlow(600, true);
    giveWay->GetPriorityLinkControl()->SetFirstOpposingLink(31, true);
    MakeLink(three, 34, ControlBottleneck);
    for (auto [in, out] : {std::pair{11, 21}, std::pair{21, 31}}) {
      CKelvorLinkConnector* c = Connect(links[in], links[out]);
      c->SetCruiseSpeedOrTime(a, 20, true);
      c->SetFlow(a, 300, true);
      faulty = c;
    }
    // 5 is below the lowest flow of 10. The copy in group b is put back to 300 further down, so
    // only group a reports it.
    faulty->SetFlow(a, 5, false);
    net.GetLinks()->FindLink(22)->SetQueueLimit(250, false);
    net.SetValueOfDelay(100000, false);
    net.GetNodeList().AddNode(9, false, false);
    // The second flow group: a copy with its flows, its own cycle and a bad number of steps.
    b = net.GetFlowGroups().InsertFlowGroup(2, 1, true)->GetId();
    net.SetCycleTime(b, 90, true);
    faulty->SetFlow(b, 300, true);
    // 100 is within 5 to 300 but above the cycle of 90, so group b breaks the rule through its
    // cycle time.
    net.SetNumberOfSteps(b, 100, false);
  }

  // Gives the link valid values, so that the expected lists hold only the planted faults. Only
  // group a is filled; b receives the values when it is copied.
  CMasterLink* MakeLink(CKelvorNode* node, int number, int type) {
    CMasterLink* l = Major(number, node);
    l->SetControlType(type, false);
    l->SetSaturationFlow(1800, true);
    l->SetLength(100, true);
    l->SetTotalFlow(a, 500, true);
    l->SetCruiseSpeedOrTime(a, 30, true);
    return l;
  }
};

TEST_F(ValidationFixture, ExpectedListForEachFlowGroup) {
  ASSERT_EQ(net.GetLinks()->GetCount(), 8);
  ASSERT_EQ(net.GetNodes()->GetSignalledNodeCount(), 3);
  net.Validate(a);
  // The last field points at the object concerned: 22 is the number of the link with the long
  // queue, and the flow fault carries the connector's key.
  const Entry delay{"Value of delay must be in the range 0 to 99999", 1, 1, 2, 0};
  const Entry nodeList{"Node List: There is no node of number 9", 1, 1, 4, 3};
  const Entry intergreen{"Link intergreen must be in the range 0 to 30", 1, 2, 12, 2};
  const Entry queue{"Queue limit must be in the range 0 to 200", 1, 3, 17, 22};
  const Entry program{"The TRANSYT Executable file location is not valid", 1, 5, 23, 0};
  EXPECT_EQ(Entries(*net.GetValidationErrors().GetErrors(a)),
            (std::vector<Entry>{delay, nodeList, intergreen, queue,
                                {"Flow must be in the range 10 to 15000", 1, 4, 22, faulty->GetKey()}, program}));
  net.Validate(b);
  EXPECT_EQ(Entries(*net.GetValidationErrors().GetErrors(b)),
            (std::vector<Entry>{
                {"Number of steps must be in the range 5 to 300, and not greater than the cycle time.", 1, 1, 1, 0},
                delay, nodeList, intergreen, queue, program}));
  // The connector fault is at index 4, after delay, Node List, intergreen and queue.
  const CValidationError* connectorEntry = net.GetValidationErrors().GetErrors(a)->GetError(4);
  EXPECT_EQ(connectorEntry->GetObjectText(), "Link Inflow from link 21 into link 31");
}

TEST_F(ValidationFixture, UpToDateListIsKeptUntilMarkedStale) {
  net.Validate(a);
  CNetworkValidationErrors* list = net.GetValidationErrors().GetErrors(a);
  const int count = list->GetCount();
  EXPECT_TRUE(list->m_upToDate);
  // This repairs the fault, but the setter leaves the flag alone, so the next Validate keeps the
  // old list with the error still in it.
  net.SetValueOfDelay(1000, true);
  net.Validate(a);
  EXPECT_EQ(list->GetCount(), count);
  list->m_upToDate = false;
  net.Validate(a);
  // Only the delay error has gone. The same list object was refilled, so the pointer taken earlier
  // still serves.
  EXPECT_EQ(list->GetCount(), count - 1);
}

TEST_F(ValidationFixture, ProgramCheckOnlyWithoutBlockingErrors) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kelvor-model-validation";
  std::filesystem::create_directories(folder);
  // A plain text file of this name is enough to satisfy the location check.
  std::ofstream(folder / "Transyt.exe") << "stand-in";
  Preferences().TranV12Dir = folder.string() + "/";
  net.Validate(a);
  // The six entries expected for group a, less the one about the program location.
  EXPECT_EQ(net.GetValidationErrors().GetErrors(a)->CountBySeverity(SeverityCannotRunTransyt), 5);
  std::filesystem::remove_all(folder);
  // A fault that stops the data file being built leaves the program check out.
  Preferences().TranV12Dir = "/nonexistent-kelvor-transyt/";
  net.GetLinks()->FindLink(34)->SetLength(100, true);
  // Feeding link 34 from five new links brings in at least one error of the kind that stops the
  // data file.
  for (int i = 0; i < 5; ++i) {
    CMasterLink* up = Major(40 + i);
    Connect(up, net.GetLinks()->FindLink(34));
  }
  CNetworkValidationErrors* list = net.GetValidationErrors().GetErrors(a);
  // Validate(a) has already run above, so without this the old list would be kept.
  list->m_upToDate = false;
  net.Validate(a);
  EXPECT_GT(list->CountBySeverity(SeverityCannotCreateTransytFile), 0);
  for (int i = 0; i < list->GetCount(); ++i) EXPECT_NE(list->GetError(i)->GetCategory(), CategoryProgramOptions);
}

TEST_F(ModelTest, OnlyNonSignalledNodes) {
  const int fg = AddFlowGroup()->GetId();
  Node(1, NodeTypeNotSignalled);
  net.Validate(fg);
  CNetworkValidationErrors* list = net.GetValidationErrors().GetErrors(fg);
  bool found = false;
  // Other errors may be listed too, so the entry is searched for by text and category, not by
  // position.
  for (int i = 0; i < list->GetCount(); ++i)
    found |= list->GetError(i)->GetText() == "There must be at least one signalled node" &&
             list->GetError(i)->GetCategory() == CategoryNode;
  EXPECT_TRUE(found);
}

TEST_F(ModelTest, HundredSignalledNodesAndABottleneck) {
  const int fg = AddFlowGroup()->GetId();
  for (int n = 1; n <= 100; ++n) Node(n);
  // Revalidates and returns the node errors that carry item 0, leaving out those tied to a
  // particular item. The flag is cleared because the second call would otherwise see the first
  // call's list.
  auto nodeErrors = [&] {
    CNetworkValidationErrors* list = net.GetValidationErrors().GetErrors(fg);
    list->m_upToDate = false;
    net.Validate(fg);
    std::vector<std::string> v;
    for (int i = 0; i < list->GetCount(); ++i)
      if (list->GetError(i)->GetCategory() == CategoryNode && list->GetError(i)->GetItem() == 0)
        v.push_back(list->GetError(i)->GetText());
    return v;
  };
  EXPECT_TRUE(nodeErrors().empty());
  Major(1)->SetControlType(ControlBottleneck, false);
  EXPECT_EQ(nodeErrors(), (std::vector<std::string>{"There can be no more than 99 nodes when modelling bottlenecks"}));
}

namespace {
// Exceptions thrown anywhere in this program, counted on their way to the library's throw.
int g_throws = 0;
}  // namespace

namespace __cxxabiv1 {
// Carries the runtime's own name and C linkage, so throw expressions in this program call it in
// place of the library function. It counts, then passes the arguments on unchanged, so exceptions
// still behave as usual.
extern "C" void __cxa_throw(void* object, std::type_info* type, void (*destroy)(void*)) {
  ++g_throws;
  using Throw = void (*)(void*, std::type_info*, void (*)(void*));
  // RTLD_NEXT finds the definition that follows this one, the runtime's; a plain lookup could
  // return this function and recurse without end. The runtime has to be a shared library for this
  // to work. The static keeps the result after the first throw.
  static const Throw libraryThrow = reinterpret_cast<Throw>(dlsym(RTLD_NEXT, "__cxa_throw"));
  libraryThrow(object, type, destroy);
  // The library function does not return, and this one must not either, since callers have no code
  // to continue with.
  __builtin_unreachable();
}
}  // namespace __cxxabiv1

// Validation lists every broken rule with the message its setter refuses with, and throws
// nothing on the way: a large network full of errors is validated at every Undo.
TEST_F(ValidationFixture, ListsBrokenRulesWithTheSettersMessagesWithoutThrowing) {
  CMasterLink* link = net.GetLinks()->FindLink(11)->AsMasterLink();
  CMasterLink* giveWay = net.GetLinks()->FindLink(33)->AsMasterLink();
  struct Rule {
    std::function<void(bool)> set;  // the broken value, checked or not
  };
  // Each row breaks one rule on a link, its controls or the network; link 33, for example, is
  // given itself as opposing link. Rows that need a flow group use a, the one validated below.
  const Rule rules[] = {
      {[&](bool c) { link->SetStopWeight(100000, c); }},
      {[&](bool c) { link->SetDelayWeight(-10000, c); }},
      {[&](bool c) { link->SetPlatoonDispersionFactor(100000, c); }},
      {[&](bool c) { link->SetQueuePenalty(-1, c); }},
      {[&](bool c) { link->SetSaturationFlow(100, c); }},
      {[&](bool c) { link->SetFlowMultiplier(a, 3, c); }},
      {[&](bool c) { link->SetCruiseMultiplier(a, 300, c); }},
      {[&](bool c) { link->GetSignalControl()->SetMinimumGreen(400, c); }},
      {[&](bool c) { giveWay->GetPriorityLinkControl()->SetCoefficientA1(300, c); }},
      {[&](bool c) { giveWay->GetPriorityLinkControl()->SetSecondOpposingLink(33, c); }},
      {[&](bool c) { net.SetTimePeriod(0, c); }},
  };
  std::vector<std::string> refusals;
  for (const Rule& rule : rules) {
    // The checked call supplies the expected message, then the unchecked call stores the same
    // value for validation to meet.
    refusals.push_back(Refusal([&] { rule.set(true); }));
    EXPECT_FALSE(refusals.back().empty());
    rule.set(false);
  }
  // Read after the loop, because the refusals above were themselves thrown and counted.
  const int before = g_throws;
  net.Validate(a);
  EXPECT_EQ(g_throws, before);
  const CValidationErrors& list = *net.GetValidationErrors().GetErrors(a);
  for (const std::string& refusal : refusals) {
    bool listed = false;
    // The fixture's own faults are listed as well, so each message is looked for anywhere in the
    // list.
    for (int i = 0; i < list.GetCount(); ++i) listed = listed || list.GetError(i)->GetText() == refusal;
    EXPECT_TRUE(listed) << refusal;
  }
}
