/*
 * Shows a deck of TRANSYT cards as an editable grid, one card to a row and one five-character
 * field to a column. Rows and columns count from 1, and a field is named by its last card column,
 * e = 5 * column. An edit passes the read-only rules and the number rule, is written to the card,
 * and is then carried by ApplyFieldValue into the network model. That order matters, because the
 * node list and the graph pages are rebuilt from the cards themselves. Without a network only the
 * card changes.
 */
#include "viewcore/transyt_card_grid_data_provider.h"

#include <cstdlib>
#include <stdexcept>

#include "model/graph_plot_pages.h"
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/link_connectors.h"
#include "model/link_controls.h"
#include "model/links.h"
#include "model/master_link.h"
#include "model/node_list.h"
#include "model/preferences.h"
#include "transyt/transyt_card.h"
#include "transyt/transyt_file_data.h"
#include "viewcore/transyt_card_names.h"

namespace {

bool IsIn(int value, std::initializer_list<int> set) {
  for (int v : set)
    if (v == value) return true;
  return false;
}

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

int TranVersion() { return Preferences().TranVersion; }

// The link-number field of the group a field of a card 32, 36 or 38 belongs to (10, 25, 40, 55,
// 70); the link-number fields are their own group.
int GroupLinkField(int endColumn) {
  // The first group has three fields (10, 15, 20) and starts at 10; the later ones start every 15
  // columns from 25. Field 50 gives 25 + 15 * (25 / 15) = 40.
  if (endColumn <= 20) return 10;
  return 25 + 15 * ((endColumn - 25) / 15);
}

std::string FormatInt(int value) { return std::to_string(value); }

}  // namespace

// The range of whole numbers a field accepts, by card number and last column e. GetCellEntry hands
// out the same rule that SetCellText enforces, so what the user is told and what is accepted
// agree.
kelvor::CNumberRule TransytFieldRule(int cardNumber, int e) {
  using kelvor::CNumberRule;
  // Empty stands for 0 here because SetCellText passes 0 to the network when a field is cleared.
  const auto whole = [](double low, double high) { return CNumberRule::Whole(low, high).EmptyMeans(0); };
  const bool inflowFlow = IsIn(e, {30, 45, 60, 75});
  const bool firstOfGroup = IsIn(e, {15, 30, 45, 60, 75});
  switch (cardNumber) {
    case 1:
      switch (e) {
        case 10: return whole(30, 300);   // cycle time
        case 15: return whole(5, 300);    // steps
        case 20: return whole(1, 1200);   // time period
        case 25:
        case 30: return whole(0, 10);     // displacements
        case 35:
        case 40: return whole(0, 1);      // EQUISAT, equal double cycling
        case 60: return whole(0, 2);      // optimisation type
        case 45:
        case 50:
        case 75:
        case 80: return whole(0, 99999);  // scale factors, values of delay and stops
        default: break;
      }
      break;
    case 30:
      if (e == 25) return whole(0, 100);
      if (e == 30 || e == 35) return whole(0, 200);
      if (e == 70) return whole(500, 20000);
      [[fallthrough]];
    // Reached from card 30 as well, so that field 60 has the same range on both cards.
    case 31:
      if (e == 60) return whole(0, 2000);
      if (e == 70) return whole(500, 20000);
      break;
    case 32:
      // The total flow starts at 10, while the uniform flow in field 20 may be 0. Fields 35, 50,
      // 65 and 80 are not listed and take the general range at the end.
      if (e == 15) return whole(10, 15000);
      if (e == 20) return whole(0, 15000);
      if (inflowFlow) return whole(10, 15000);
      break;
    case 33:
      if (IsIn(e, {15, 25, 35})) return whole(0, 20000);
      if (IsIn(e, {20, 30, 40})) return whole(0, 30);
      break;
    // The second range also comes out for the link-number fields, but CanEditField refuses those
    // before a rule is applied.
    case 36: return firstOfGroup ? whole(5, 2000) : whole(50, 200);
    case 38: return firstOfGroup ? whole(0, 200) : whole(0, 99999);
    default: break;
  }
  return whole(CTransytCardGridDataProvider::kMinimumValue, CTransytCardGridDataProvider::kMaximumValue);
}

CTransytCard* CTransytCardGridDataProvider::GetCard(int row) const {
  // Row 0 is the heading, so row 1 is the card at index 0. Callers must expect null.
  if (m_deck == nullptr || row < 1) return nullptr;
  return m_deck->GetCards().GetCardAt(row - 1);
}

int CTransytCardGridDataProvider::GetRowCount() const { return m_deck != nullptr ? m_deck->GetCards().GetCount() : 0; }

std::string CTransytCardGridDataProvider::GetRowHeading(int row) const {
  const CTransytCard* card = GetCard(row);
  return card != nullptr ? TransytCardName(TranVersion(), card->GetCardNumber()) : std::string();
}

int CTransytCardGridDataProvider::GetColumnCount() const { return CTransytCard::kFieldCount; }

// The heading is the field's last card column: grid column 3 shows 15.
std::string CTransytCardGridDataProvider::GetColumnHeading(int column) const { return FormatInt(5 * column); }

std::string CTransytCardGridDataProvider::GetCellText(int row, int column) const {
  const CTransytCard* card = GetCard(row);
  if (card == nullptr || column < 1 || column > CTransytCard::kFieldCount) return {};
  if (card->IsFieldBlank(5 * column)) return {};
  // Fields read from a card image keep their blanks; the grid shows the text without them.
  const std::string text = card->GetFieldText(5 * column);
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string CTransytCardGridDataProvider::GetCellToolTipText(int row, int column) const {
  const CTransytCard* card = GetCard(row);
  return card != nullptr ? TransytFieldHeading(TranVersion(), card->GetCardNumber(), column) : std::string();
}

// Grey marks the headings and whatever IsCellReadOnly refuses, so the colour follows the edit
// rules without a list of its own.
COLORREF CTransytCardGridDataProvider::GetCellBackColour(int row, int column) const {
  if (row < 1 || column < 1) return kGreyColour;
  return IsCellReadOnly(row, column) ? kGreyColour : RGB(255, 255, 255);
}

// Tested ahead of CanEditField and able to overrule it: CanEditField allows all of card 35, and
// this cuts it to fields 10 to 45, the ones RebuildGraphPages reads.
bool CTransytCardGridDataProvider::IsFieldNotUsed(const CTransytCard& card, int e) const {
  const int n = card.GetCardNumber();
  if (IsIn(n, {10, 11, 13, 14, 16, 17})) return TranVersion() == 2 && IsIn(e, {15, 70, 75, 80});
  if (IsIn(n, {12, 15, 18})) return TranVersion() == 2 && IsIn(e, {70, 75, 80});
  if (IsIn(n, {21, 22, 23, 33})) return e >= 45;
  if (n == 28) return e == 80;
  if (n == 29) return e >= 25;
  if (n == 30) return InRange(e, 40, 55);
  if (n == 35) return e >= 50;
  if (n == 37) return e >= 35;
  if (n == 40) return e >= 65;
  return false;
}

// Looks for the card's link in the cards of type 7. Fields 10, 35 and 60, the first of each group
// of five, are left out, so a link named only there still counts as not minor. A link 12 in field
// 20 gives false. Blank fields are passed over, or they would match a card whose own link number
// is blank and reads as 0.
bool CTransytCardGridDataProvider::IsNotMinorSharedStoplineLink(const CTransytCard& card) const {
  if (m_deck == nullptr) return true;
  const int link = card.GetFieldIntOrZero(10);
  CTransytCards::CCardIter it(m_deck->GetCards());
  for (CTransytCard* c7 = it.FindFirst(7); c7 != nullptr; c7 = it.NextOfType(7))
    for (int e : {15, 20, 25, 30, 40, 45, 50, 55, 65, 70, 75, 80})
      if (!c7->IsFieldBlank(e) && c7->GetFieldIntOrZero(e) == link) return false;
  return true;
}

// Says whether a field that already has a value may be changed; blank fields must pass
// CanFillBlankField too. Field 5, the card number, is ruled out first, as is anything that is not
// the last column of a field.
bool CTransytCardGridDataProvider::CanEditField(const CTransytCard& card, int e) const {
  if (e <= 5 || e > 80 || e % 5 != 0) return false;
  switch (card.GetCardNumber()) {
    case 1: return !IsIn(e, {55, 65, 70});
    case 2:
    case 35: return true;
    case 29: return e <= 20;
    case 30:
      if (IsIn(e, {15, 20, 25, 30, 35, 70})) return IsNotMinorSharedStoplineLink(card);
      if (IsIn(e, {60, 65, 75, 80})) {
        if (m_deck == nullptr) return true;
        // When a card 31 exists for the same link, these four fields are locked on card 30 and can
        // be edited on card 31 instead.
        CTransytCards::CCardIter it(m_deck->GetCards());
        for (CTransytCard* c31 = it.FindFirst(31); c31 != nullptr; c31 = it.NextOfType(31))
          if (c31->GetFieldIntOrZero(10) == card.GetFieldIntOrZero(10)) return false;
        return true;
      }
      return false;
    case 31:
      if (IsIn(e, {60, 65, 75, 80})) return true;
      return e == 70 && IsNotMinorSharedStoplineLink(card);
    case 32:
      if (IsIn(e, {15, 20, 35, 50, 65, 80})) return true;
      // A flow needs the link it comes from, whose number is in the field just before: field 45
      // can be edited only when field 40 is not 0.
      if (IsIn(e, {30, 45, 60, 75})) return card.GetFieldIntOrZero(e - 5) != 0;
      return false;
    case 33: return InRange(e, 15, 40) && IsNotMinorSharedStoplineLink(card);
    case 36:
    case 38: return !IsIn(e, {10, 25, 40, 55, 70});
    case 37: return e <= 30;
    default: return false;
  }
}

// Stricter than CanEditField: only cards 32, 36 and 38 take values in blank fields, and only in a
// group whose link number is filled in. Field 35 of card 32 needs a number in field 25. The
// link-number fields themselves cannot be filled.
bool CTransytCardGridDataProvider::CanFillBlankField(const CTransytCard& card, int e) const {
  if (!CanEditField(card, e)) return false;
  if (!IsIn(card.GetCardNumber(), {32, 36, 38})) return false;
  const int group = GroupLinkField(e);
  return group != e && !card.IsFieldBlank(group);
}

bool CTransytCardGridDataProvider::IsCellReadOnly(int row, int column) const {
  const CTransytCard* card = GetCard(row);
  if (card == nullptr || column < 1 || column > CTransytCard::kFieldCount) return true;
  const int e = 5 * column;
  if (IsFieldNotUsed(*card, e)) return true;
  // Which rule applies depends on whether the field is blank now, so filling or clearing a cell
  // can change the answer for it.
  return card->IsFieldBlank(e) ? !CanFillBlankField(*card, e) : !CanEditField(*card, e);
}

std::string CTransytCardGridDataProvider::GetUndoDescription(int row, int column) const {
  return "Edit " + GetCellToolTipText(row, column);
}

std::string CTransytCardGridDataProvider::GetCellName(int row, int column) const {
  const std::string heading = GetCellToolTipText(row, column);
  if (!heading.empty()) return heading;
  const CTransytCard* card = GetCard(row);
  // Used when the field has no heading: column 3 of a card 7 becomes "Columns 11-15 of card 7".
  return "Columns " + FormatInt(5 * column - 4) + "-" + FormatInt(5 * column) + " of card " +
         FormatInt(card != nullptr ? card->GetCardNumber() : 0);
}

// Does not check that the cell is read-only; the last text is given for whatever the earlier cases
// leave over, so ask only about cells that are.
std::string CTransytCardGridDataProvider::GetReadOnlyReason(int row, int column) const {
  const CTransytCard* card = GetCard(row);
  if (card == nullptr || column < 1) return CGridDataProvider::GetReadOnlyReason(row, column);
  if (column == 1) return "The card number cannot be changed.";
  if (IsFieldNotUsed(*card, 5 * column)) return "TRANSYT does not use this field.";
  return "This field is written from the network and cannot be changed here.";
}

std::optional<CGridCellEntry> CTransytCardGridDataProvider::GetCellEntry(int row, int column) const {
  const CTransytCard* card = GetCard(row);
  if (card == nullptr || column < 1 || column > CTransytCard::kFieldCount || IsCellReadOnly(row, column))
    return std::nullopt;
  CGridCellEntry entry;
  entry.kind = "Card " + FormatInt(card->GetCardNumber()) + ", columns " + FormatInt(5 * column - 4) + "-" +
               FormatInt(5 * column);
  entry.name = GetCellName(row, column);
  entry.number = TransytFieldRule(card->GetCardNumber(), 5 * column);
  return entry;
}

// The cell holds the column in x and the row in y. A cell that may not be changed, or a blank one
// cleared again, returns false; text that is not an acceptable number throws std::range_error. In
// both cases the card is untouched.
bool CTransytCardGridDataProvider::SetCellText(const CPoint& cell, const std::string& text) {
  const int column = cell.x, row = cell.y;
  // This check also covers a missing deck, whose row count is 0, and must stay ahead of the
  // unchecked access below.
  if (column < 1 || row < 1 || column > CTransytCard::kFieldCount || row > GetRowCount()) return false;
  CTransytCard& card = *m_deck->GetCards().GetCardAtUnchecked(row - 1);
  const int e = 5 * column;
  // Both are noted before the write so that the card can be put back if the network refuses the
  // value. A blank field and one holding 0 read alike as numbers, hence the separate flag.
  const bool wasBlank = card.IsFieldBlank(e);
  const int oldValue = card.GetFieldIntOrZero(e);

  const std::size_t first = text.find_first_not_of(" \t");
  const bool empty = first == std::string::npos;
  if (IsFieldNotUsed(card, e)) return false;
  if (empty) {
    if (wasBlank || !CanEditField(card, e)) return false;
  } else if (wasBlank ? !CanFillBlankField(card, e) : !CanEditField(card, e)) {
    return false;
  }
  // The whole text must be a number of the cell's kind that five columns hold; nothing of it is
  // dropped.
  int value = 0;
  if (!empty) {
    const kelvor::CNumberRule rule = TransytFieldRule(card.GetCardNumber(), e);
    const std::optional<int> typed = kelvor::ReadTypedNumber(text, rule);
    if (!typed || *typed < kMinimumValue || *typed > kMaximumValue)
      throw std::range_error(kelvor::TypedNumberRefusal(GetCellName(row, column), rule));
    value = *typed;
  }

  // Must precede ApplyFieldValue, which reads the deck again for cards 2 and 35 and would
  // otherwise rebuild from the old value.
  if (empty) card.ClearField(e);
  else card.SetFieldInt(e, value);
  try {
    ApplyFieldValue(card, e, oldValue, value);
  } catch (...) {
    // Only the card is restored. Code called from ApplyFieldValue should therefore refuse a value
    // before it changes the network, as RebuildGraphPages does.
    if (wasBlank) card.ClearField(e);
    else card.SetFieldInt(e, oldValue);
    throw;
  }
  return true;
}

// Passes a field already written to the card on to the matching network setting; v is 0 for a
// cleared field. Where the link, control or connector is not found it returns quietly, so the card
// keeps the value and the edit still counts as done.
void CTransytCardGridDataProvider::ApplyFieldValue(CTransytCard& card, int e, int oldValue, int v) {
  (void)oldValue;
  if (m_network == nullptr) return;
  CKelvorNetwork& net = *m_network;
  const int fg = m_flowGroupId;
  CKelvorLinks* links = net.GetLinks();
  // The sign is ignored, so -12 and 12 find the same link, and 0 finds none.
  auto findLink = [links](int number) -> CKelvorLink* {
    return links != nullptr && number != 0 ? links->FindLink(std::abs(number)) : nullptr;
  };
  // Looked up for every card type, though on cards such as 1 or 2 field 10 is no link number and
  // the result is not used.
  CKelvorLink* link = findLink(card.GetFieldIntOrZero(10));

  switch (card.GetCardNumber()) {
    case 1:
      switch (e) {
        case 10: net.SetCycleTime(fg, v, true); break;
        case 15: net.SetNumberOfSteps(fg, v, true); break;
        case 20: net.SetTimePeriod(v, true); break;
        case 25: net.SetStartDisplacement(v, true); break;
        case 30: net.SetEndDisplacement(v, true); break;
        case 35: net.SetEquisat(v, true); break;
        case 40: net.SetEqualDoubleCycling(v, true); break;
        case 45: net.SetFlowScaleFactor(v, true); break;
        case 50: net.SetSpeedTimeScaleFactor(v, true); break;
        case 60: net.SetOptimisationType(v, true); break;
        case 75: net.SetValueOfDelay(v, true); break;
        case 80: net.SetValueOfStops(v, true); break;
        default: break;
      }
      return;
    case 2:
      // The node is checked before RebuildNodeList empties the list, so an exception at this point
      // would leave the list as it was. A negative number sets the second argument and is passed
      // on without its sign.
      if (v != 0) net.GetNodeList().CheckNode(std::abs(v), v < 0);
      RebuildNodeList();
      return;
    case 29:
      // Options A and B are on when their field is 0, option C when it is not, so clearing a field
      // turns A or B on and C off.
      if (e == 10) net.m_piOptionA = v == 0;
      else if (e == 15) net.m_piOptionB = v == 0;
      else if (e == 20) net.m_piOptionC = v != 0;
      return;
    case 30:
      if (link == nullptr) return;
      // These fields belong to the priority control of the master link and return here. The others
      // on card 30 go on to the code for card 31, as both cards set the same link values.
      if (IsIn(e, {15, 20, 25, 30, 35, 70})) {
        CMasterLink* master = link->GetMasterLink();
        CPriorityLinkControl* control = master != nullptr ? master->GetPriorityLinkControl() : nullptr;
        if (control == nullptr) return;
        switch (e) {
          case 15: control->SetFirstOpposingLink(std::abs(v), true); break;
          case 20: control->SetSecondOpposingLink(std::abs(v), true); break;
          case 25: control->SetPercentGivingWayToFirst(fg, v, true); break;
          case 30: control->SetCoefficientA1(v, true); break;
          case 35: control->SetCoefficientA2(v, true); break;
          case 70: control->SetMaxOpposedFlow(v, true); break;
          default: break;
        }
        return;
      }
      [[fallthrough]];
    case 31:
      if (link == nullptr) return;
      switch (e) {
        case 60: link->SetLength(v, true); break;
        case 65: link->SetStopWeight(v, true); break;
        case 75: link->SetDelayWeight(v, true); break;
        case 80: link->SetPlatoonDispersionFactor(v, true); break;
        case 70:
          // Field 70 is the saturation flow only on card 31; on card 30 it is the maximum opposed
          // flow, dealt with above.
          if (card.GetCardNumber() == 31)
            if (CMasterLink* master = link->GetMasterLink()) master->SetSaturationFlow(v, true);
          break;
        default: break;
      }
      return;
    case 32: {
      if (link == nullptr) return;
      if (e == 15) link->SetTotalFlow(fg, v, true);
      else if (e == 20) link->SetUniformFlow(fg, v, true);
      if (e < 30) return;
      // Finds the link-number field of the group: one field back from a flow (45 to 40), two back
      // from a cruise field (50 to 40).
      const int fromField = IsIn(e, {30, 45, 60, 75}) ? e - 5 : e - 10;
      const int from = card.GetFieldIntOrZero(fromField);
      CKelvorLinkConnector* connector = nullptr;
      // With no link number the connector stays null and a cruise value goes to the link itself.
      // When a number is given but its link or connector is not found, the value is dropped rather
      // than put on the wrong object.
      if (from != 0) {
        CKelvorLink* fromLink = findLink(from);
        CKelvorLinkConnectors* connectors = net.GetLinkConnectors();
        if (fromLink == nullptr || connectors == nullptr) return;
        connector = connectors->FindConnectorBetween(fromLink, link);
        if (connector == nullptr) return;
      }
      if (IsIn(e, {30, 45, 60, 75})) {
        if (connector != nullptr) connector->SetFlow(fg, v, true);
        return;
      }
      // The cruise field: a bus speed and stop time when 100 or more, else a cruise speed or time.
      if (v >= 100) {
        // Speed and stop time share one number: 3015 means a bus speed of 30 and a stop time of
        // 15. Anything below 100, including the 0 of a cleared field, takes the cruise branch and
        // unmarks the bus.
        if (connector != nullptr) {
          connector->SetBusSpeed(fg, v / 100, true);
          connector->SetBusStopTime(fg, v % 100, true)->m_bus = true;
        } else {
          link->SetBusSpeed(fg, v / 100, true);
          link->SetBusStopTime(fg, v % 100, true)->m_bus = true;
        }
      } else if (connector != nullptr) {
        connector->SetCruiseSpeedOrTime(fg, v, true)->m_bus = false;
      } else {
        link->SetCruiseSpeedOrTime(fg, v, true)->m_bus = false;
      }
      return;
    }
    case 33: {
      if (link == nullptr) return;
      CMasterLink* master = link->GetMasterLink();
      CFlaredLinkControl* control = master != nullptr ? master->GetFlareControl() : nullptr;
      if (control == nullptr || !InRange(e, 15, 40)) return;
      // Fields go in pairs, a saturation flow and then a length: 15 and 20 give flare 0, 25 and 30
      // flare 1, 35 and 40 flare 2. Only the length is kept by flow group.
      const int flare = (e - 15) / 10;
      if (e % 10 == 5) control->SetFlareSatFlow(flare, v, true);
      else control->SetFlareLength(fg, flare, v, true);
      return;
    }
    case 35: RebuildGraphPages(); return;
    case 36:
    case 38: {
      // Unlike on the other link cards, the link comes from the field's own group and not from
      // field 10: field 50 acts on the link numbered in field 40.
      const int group = GroupLinkField(e);
      if (group == e || card.IsFieldBlank(group)) return;
      CKelvorLink* target = findLink(card.GetFieldIntOrZero(group));
      if (target == nullptr) return;
      // The field straight after the link number is the first value: 45 - 40 = 5, while field 50
      // gives 10 and is the second.
      const bool first = e - group == 5;
      if (card.GetCardNumber() == 36) {
        if (first) target->SetFlowMultiplier(fg, v, true);
        else target->SetCruiseMultiplier(fg, v, true);
      } else if (first) {
        target->SetQueueLimit(v, true);
      } else {
        target->SetQueuePenalty(v, true);
      }
      return;
    }
    case 37:
      switch (e) {
        case 10: net.SetFuelCoefficientA(v, false); break;
        case 15: net.SetFuelCoefficientB(v, false); break;
        case 20: net.SetFuelCoefficientC(v, false); break;
        case 25: net.SetFuelCoefficientD(v, false); break;
        case 30: net.SetFuelCoefficientE(v, false); break;
        default: break;
      }
      return;
    default: return;
  }
}

// Builds the list anew from all cards of type 2, in deck order, so that it follows the cards after
// any single change. Zero and blank fields add no node. Needs both the network and the deck.
void CTransytCardGridDataProvider::RebuildNodeList() {
  CNodeList& list = m_network->GetNodeList();
  list.RemoveAllNodes();
  CTransytCards::CCardIter it(m_deck->GetCards());
  for (CTransytCard* c2 = it.FindFirst(2); c2 != nullptr; c2 = it.NextOfType(2))
    for (int e = 10; e <= 80; e += 5)
      if (const int w = c2->GetFieldIntOrZero(e); w != 0) list.AddNode(std::abs(w), w < 0, false);
}

// Builds the plot pages anew from all cards of type 35, in two passes over the deck. The first
// only checks, and its exception makes SetCellText put the old number back while the existing
// pages are still intact.
void CTransytCardGridDataProvider::RebuildGraphPages() {
  // Every link named must exist: a number without a link is refused before the pages change.
  CKelvorLinks* links = m_network->GetLinks();
  CTransytCards::CCardIter check(m_deck->GetCards());
  for (CTransytCard* c35 = check.FindFirst(35); c35 != nullptr; c35 = check.NextOfType(35))
    for (int e = 10; e <= 45; e += 5)
      if (const int n = std::abs(c35->GetFieldIntOrZero(e)); n != 0 && (links == nullptr || links->FindLink(n) == nullptr))
        throw std::invalid_argument("There is no link " + std::to_string(n));

  CGraphPlotPages& pages = m_network->GetGraphPlotPages();
  pages.DeleteAllPages();
  CTransytCards::CCardIter it(m_deck->GetCards());
  for (CTransytCard* c35 = it.FindFirst(35); c35 != nullptr; c35 = it.NextOfType(35))
    for (int start : {10, 30}) {
      // Each card describes up to two pages of four links, from fields 10 to 25 and 30 to 45; slot
      // 2 of the second is field 40.
      int numbers[4];
      bool any = false;
      for (int slot = 0; slot < 4; ++slot) {
        numbers[slot] = std::abs(c35->GetFieldIntOrZero(start + 5 * slot));
        any = any || numbers[slot] != 0;
      }
      // A half without any number gets no page, so a page's place in the list does not tell which
      // card it came from.
      if (!any) continue;
      CGraphPlotPage* page = pages.AddPage();
      // Slots without a number are set to null and keep their position. The first pass has made
      // sure that links is not null wherever a number is set.
      for (int slot = 0; slot < 4; ++slot)
        page->SetPlotLink(slot, numbers[slot] != 0 ? links->FindLink(numbers[slot]) : nullptr);
    }
}
