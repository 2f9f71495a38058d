#pragma once
// The TRANSYT input deck of one flow group as a grid: one row per card in deck order, one column
// per five-column field (column c ends at card column 5 x c, column 1 is the card number). Row
// headings are the card-type names, tool tips the field headings, both of the TRANSYT version
// setting at the moment they are asked. A chosen set of fields may be changed in place: the card
// field changes first, then the model through its validating setters; a refused value puts the
// card field back and passes the setter's message on. The owner then builds the deck again.
//
// The deck and the network are the owner's; the owner hands new ones over at every document
// update, since an undo replaces the whole network.
#include <string>

#include "viewcore/grid_data_provider.h"

class CKelvorNetwork;
class CTransytCard;
class CTransytFileData;

class CTransytCardGridDataProvider : public CGridDataProvider {
public:
  static constexpr COLORREF kGreyColour = RGB(200, 200, 200);
  // What a five-column field holds.
  static constexpr int kMinimumValue = -9999;
  static constexpr int kMaximumValue = 99999;

  void SetDeck(CTransytFileData* deck) { m_deck = deck; }
  CTransytFileData* GetDeck() const { return m_deck; }
  void SetNetwork(CKelvorNetwork* network) { m_network = network; }
  void SetFlowGroupId(int flowGroupId) { m_flowGroupId = flowGroupId; }
  int GetFlowGroupId() const { return m_flowGroupId; }

  // The card of a row (1 to the number of cards); null outside.
  CTransytCard* GetCard(int row) const;

  int GetRowCount() const override;
  // One column per field of a card.
  int GetColumnCount() const override;
  std::string GetRowHeading(int row) const override;
  std::string GetColumnHeading(int column) const override;
  std::string GetCellText(int row, int column) const override;
  std::string GetCellToolTipText(int row, int column) const override;
  COLORREF GetCellBackColour(int row, int column) const override;
  int GetRowHeadingAlignment() const override { return 0; }
  int GetRowHeadingWidthCells() const override { return 5; }
  bool IsCellReadOnly(int row, int column) const override;
  // Trimmed text: empty clears a filled editable field (the model hears 0); otherwise a whole
  // number of the cell's rule (TransytFieldRule) within five columns. Other text ("45x", "5,5",
  // "0.5", "800 pcu") is refused with the cell's name and range before the card changes.
  bool SetCellText(const CPoint& cell, const std::string& text) override;
  std::string GetUndoDescription(int row, int column) const override;
  std::string GetReadOnlyReason(int row, int column) const override;
  std::optional<CGridCellEntry> GetCellEntry(int row, int column) const override;
  // The cell's name in refusals: its field heading, or its columns and card.
  std::string GetCellName(int row, int column) const;

  // The rules of the grid, by card and end column (5, 10, ... 80).
  bool IsFieldNotUsed(const CTransytCard& card, int endColumn) const;
  bool CanEditField(const CTransytCard& card, int endColumn) const;
  bool CanFillBlankField(const CTransytCard& card, int endColumn) const;
  // False when the link of field 10 is listed as a minor link of a shared stop line on a card 7.
  bool IsNotMinorSharedStoplineLink(const CTransytCard& card) const;
  // Writes a changed field into the model; throws the setter's exception when it refuses.
  void ApplyFieldValue(CTransytCard& card, int endColumn, int oldValue, int newValue);

private:
  void RebuildNodeList();
  void RebuildGraphPages();

  CTransytFileData* m_deck = nullptr;
  CKelvorNetwork* m_network = nullptr;
  int m_flowGroupId = -1;
};

// What a field that may be changed takes as typed: a whole number in the range the network takes
// for it (the ranges of the properties pages), or in what five columns hold where the network
// checks the number otherwise (a node or link number) or not at all. An empty cell stands for 0.
kelvor::CNumberRule TransytFieldRule(int cardNumber, int endColumn);
