#pragma once
// One TRANSYT card and a deck of cards. A card image is 80 columns: sixteen fields of five
// columns, addressed by their end column (5, 10, ..., 80); the first field is the card number.
// Fields hold text (UTF-8 in memory); their widths are counted on the Windows-1252 bytes.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class CTransytCard {
public:
  static constexpr int kFieldCount = 16;
  static constexpr int kBlank = -99999;  // value of a blank field, and the text that reads as blank

  CTransytCard() = default;
  CTransytCard(const CTransytCard& other);
  CTransytCard& operator=(const CTransytCard& other);
  virtual ~CTransytCard() = default;

  // Fills all sixteen fields from a card image (trailing blanks and tabs are cut first).
  void ParseLine(const std::string& line);
  // The card image: blank fields as five blanks, the others right-justified in five columns.
  std::string FormatLine() const;

  std::string GetFieldText(int endColumn) const;
  void SetFieldText(int endColumn, const std::string& text);
  void SetFieldInt(int endColumn, int value);
  int GetFieldValue(int endColumn) const;      // kBlank when blank
  int GetFieldIntOrZero(int endColumn) const;  // 0 when blank
  bool IsFieldBlank(int endColumn) const;
  void ClearField(int endColumn);
  void SetCardNumber(int number);
  int GetCardNumber() const;
  // Every blank field before the last filled one becomes "0".
  void ZeroFillGaps();

  static int GetFieldIndex(int endColumn) { return endColumn / 5 - 1; }
  static int GetFieldEndColumn(int index) { return 5 * index + 5; }

private:
  std::string_view Field(int index) const;
  void SetField(int index, std::string_view text);

  // A deck holds a card for every link several times over, so a card is kept small: the fields'
  // texts one after another in the card itself, field k ending at m_ends[k] (and beginning where
  // field k - 1 ends). A card whose texts do not fit (long or non-ASCII texts) keeps each field
  // in a string of its own instead.
  static constexpr std::size_t kInlineBytes = 96;
  std::unique_ptr<std::array<std::string, kFieldCount>> m_long;
  std::array<std::uint8_t, kFieldCount> m_ends{};
  char m_inline[kInlineBytes];
};

// atoi rules: leading blanks skipped, optional sign, digits up to the first other character.
int TransytAtoi(const std::string& text);

// The deck: cards kept in card-number order, cards of one number in the order they were added.
class CTransytCards {
  using Map = std::multimap<int, std::unique_ptr<CTransytCard>>;

public:
  CTransytCards() = default;
  CTransytCards(CTransytCards&&) noexcept = default;
  CTransytCards& operator=(CTransytCards&&) noexcept = default;
  virtual ~CTransytCards() = default;

  CTransytCard* AddFromLine(const std::string& line);
  CTransytCard* AddCard(int cardNumber);
  // Files a card made elsewhere under its card number, after the cards of that number.
  CTransytCard* Adopt(std::unique_ptr<CTransytCard> card) { return Insert(std::move(card)); }
  int CountOfType(int cardNumber) const;
  int GetCount() const { return static_cast<int>(m_cards.size()); }
  // The card at a 0-based place in deck order; null when out of range.
  CTransytCard* GetCardAt(int index) const;
  CTransytCard* GetCardAtUnchecked(int index) const;
  void ZeroFillAll();
  // Files every card whose card number changed since it was added under its present number,
  // after the cards already filed there (in deck order); the other cards keep their places.
  // Returns the number of cards moved.
  int RefileRenumbered();

  // A cursor over the deck in deck order.
  class CCardIter {
  public:
    explicit CCardIter(const CTransytCards& cards) : m_cards(&cards.m_cards), m_pos(cards.m_cards.end()) {}
    CTransytCard* First();
    CTransytCard* Next();
    CTransytCard* FindFirst(int cardNumber);
    CTransytCard* NextOfType(int cardNumber);
    CTransytCard* FindLast(int cardNumber);
    CTransytCard* PrevOfType(int cardNumber);

  private:
    CTransytCard* Current() const;
    const Map* m_cards;
    Map::const_iterator m_pos;
  };

private:
  CTransytCard* Insert(std::unique_ptr<CTransytCard> card);
  Map m_cards;
};
