#pragma once
// The option card of each fragment kind. Every card is one line: a five-column tag, then
// five-column right-aligned integers. The card keeps the line's values in order; the card class
// of a kind says what each value is (a table of fields) and which fragment members it copies.
//
// Reading: the tag is not compared (the REPF card's kind chose the card), integers read like
// atoi, a flag is true for any value but 0; fields that later versions added are read only when
// the line holds the whole field, else they take their default; any other missing field reads 0.
// Writing: flags as 1 or 0; a value too wide for its five columns is written as the nearest value
// that fits, so that it cannot push the later fields out of their columns.
//
// References: flow groups and time-distance routes by 1-based position, nodes by number, -1 when
// the object is not in the network (a flow group never chosen, NO_FLOW_GROUP, is written -1).
// Applied back as the ids of the objects found, -1 when there are none.
#include <climits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device_context.h"
#include "reportbuilder/fragment_option_cards.h"

class CHeaderFooterReportFragment;
class CKelvorIntergreenTableReportFragment;
class CKelvorLinkResultsReportFragment;
class CKelvorNetworkDiagramReportFragment;
class CKelvorNodeResultsReportFragment;
class CKelvorPhaseIntergreenConversionReportFragment;
class CKelvorPhaseIntergreenTableReportFragment;
class CKelvorPrtFileReportFragment;
class CKelvorStageDiagramReportFragment;
class CKelvorStageSequenceDiagramReportFragment;
class CKelvorStageTimingsDiagramReportFragment;
class CKelvorSummaryResultsReportFragment;
class CKelvorTDDiagramReportFragment;
class CKelvorTransytCardsReportFragment;
class CKelvorTransytGraphReportFragment;

// How one value of a card line is read, written and cleared.
struct COptionCardSlot {
  static constexpr int kRequired = INT_MIN;  // on every line: a short line reads 0
  // The value a line too short to hold the field gives; kRequired for the original fields.
  int lateDefault = kRequired;
  // Set to -1 before a template is written (references, and a few options tied to the network).
  bool clearedForTemplate = false;
  // The network diagram's link text height: absent or negative, it reads as the network's.
  bool networkTextHeight = false;
};

// The line of values common to every card class.
class COptionCard : public CCardDerivedReportFragment {
public:
  std::string GetLine() const override;
  void ClearDocumentReferences() override;

  const std::vector<int>& GetValues() const { return m_values; }

protected:
  COptionCard(CKelvorNetwork* network, std::string tag, std::vector<COptionCardSlot> valueSlots);
  // Reads the values from a stored line (a line ending, if any, is ignored).
  void ReadLine(std::string_view line);

  // References of the network (-1 when there is no such object, or no network).
  int FlowGroupPosition(int flowGroupId) const;
  int FlowGroupIdAt(int position) const;
  int NodeNumber(int nodeId) const;
  int NodeIdOfNumber(int number) const;
  int RoutePosition(int routeId) const;
  int RouteIdAt(int position) const;
  // The network's link text height (0.1 mm), what a new network diagram fragment takes.
  int NetworkLinkTextHeight() const;

  std::string m_tag;
  std::vector<COptionCardSlot> m_slots;
  std::vector<int> m_values;  // one per slot
};

// What a field of a card holds: one value, except a colour (red, green, blue).
enum class EOptionCardField {
  Int,             // copied as it is
  Bool,            // 1 or 0
  FlowGroup,       // id <-> position
  Node,            // id <-> number
  Route,           // id <-> position
  Colour,          // three values
  LinkText,        // item type of a link text position of a link text format
  ConnectorText,   // item type of a link connector text position
  LinkTextHeight,  // an Int that reads as the network's height when absent or negative
  HeaderFlag,      // the header/footer flag: written, never applied (the kind decides)
};

template <class F>
struct TOptionCardField;

// A card over the fields of one fragment class (defined with the card classes).
template <class F>
class TOptionCard : public COptionCard {
public:
  // Copies the values into the fragment when it is of the card's class; another fragment is
  // left as it is.
  void ApplyTo(CReportFragment* fragment) const override;

protected:
  TOptionCard(CKelvorNetwork* network, const char* tag, std::span<const TOptionCardField<F>> fields, const F& fragment);
  TOptionCard(CKelvorNetwork* network, const char* tag, std::span<const TOptionCardField<F>> fields,
              std::string_view line);

private:
  static std::vector<COptionCardSlot> SlotsOf(std::span<const TOptionCardField<F>> fields);
  std::span<const TOptionCardField<F>> m_fields;
};

// The card classes, one per tag. Each is made from its fragment (to write) or from a line (to
// apply).
#define KELVOR_OPTION_CARD_CLASS(Card, Fragment)                     \
  class Card : public TOptionCard<Fragment> {                        \
  public:                                                            \
    Card(CKelvorNetwork* network, const Fragment& fragment);         \
    Card(CKelvorNetwork* network, std::string_view line);            \
  };

// "RFNET", kind 0.
KELVOR_OPTION_CARD_CLASS(CKelvorCardNetworkDiagramReportFragment, CKelvorNetworkDiagramReportFragment)
// "RFSSQ", kind 1.
KELVOR_OPTION_CARD_CLASS(CKelvorCardStageSequenceDiagramReportFragment, CKelvorStageSequenceDiagramReportFragment)
// "RFHFR", kinds 2 and 3.
KELVOR_OPTION_CARD_CLASS(CCardHeaderFooterReportFragment, CHeaderFooterReportFragment)
// "RFIGT", kind 4.
KELVOR_OPTION_CARD_CLASS(CKelvorCardIntergreenTableReportFragment, CKelvorIntergreenTableReportFragment)
// "RFTRC", kind 5.
KELVOR_OPTION_CARD_CLASS(CKelvorCardTransytCardsReportFragment, CKelvorTransytCardsReportFragment)
// "RFPRT", kind 6.
KELVOR_OPTION_CARD_CLASS(CKelvorCardPrtFileReportFragment, CKelvorPrtFileReportFragment)
// "RFSTM", kind 7.
KELVOR_OPTION_CARD_CLASS(CKelvorCardStageTimingsDiagramReportFragment, CKelvorStageTimingsDiagramReportFragment)
// "RFTDD", kind 8.
KELVOR_OPTION_CARD_CLASS(CKelvorCardTDDiagramReportFragment, CKelvorTDDiagramReportFragment)
// "RFTGP", kinds 9, 13 and 14.
KELVOR_OPTION_CARD_CLASS(CKelvorCardTransytGraphReportFragment, CKelvorTransytGraphReportFragment)
// "RFNRS", kind 10.
KELVOR_OPTION_CARD_CLASS(CKelvorCardNodeResultsReportFragment, CKelvorNodeResultsReportFragment)
// "RFLRS", kind 11.
KELVOR_OPTION_CARD_CLASS(CKelvorCardLinkResultsReportFragment, CKelvorLinkResultsReportFragment)
// "RFSRS", kind 12.
KELVOR_OPTION_CARD_CLASS(CKelvorCardSummaryResultsReportFragment, CKelvorSummaryResultsReportFragment)
// "RFPIG", kind 15.
KELVOR_OPTION_CARD_CLASS(CKelvorCardPhaseIntergreenTableReportFragment, CKelvorPhaseIntergreenTableReportFragment)
// "RFPCV", kind 16.
KELVOR_OPTION_CARD_CLASS(CKelvorCardPhaseIntergreenConversionReportFragment,
                         CKelvorPhaseIntergreenConversionReportFragment)
// "RFSTA", kind 17.
KELVOR_OPTION_CARD_CLASS(CKelvorCardStageDiagramReportFragment, CKelvorStageDiagramReportFragment)

#undef KELVOR_OPTION_CARD_CLASS
