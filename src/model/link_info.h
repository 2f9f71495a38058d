#pragma once
// What the network diagram can write beside a link: 64 kinds of link info item, numbered 0 to 63,
// each reading one value of the link (or of its TRANSYT result) for a flow group, and the six
// positions of one link text display format that hold them (two rows of three, above and below
// the link line, at its tail, centre and head). The numbers are what formats, the settings file
// and the format dialog store.
#include <array>
#include <memory>
#include <string>

class CKelvorLink;
class CTransytResultSet;

class CLinkInfo {
public:
  static constexpr int kTypeCount = 64;
  static constexpr int kBlankType = 0;
  // A link's description beside its line is at most this many characters (a document may hold
  // one of any length; no diagram shows more).
  static constexpr std::size_t kLongestDescription = 2000;

  // A new item of that type, or null for a number outside 0..63.
  static std::unique_ptr<CLinkInfo> Create(int type);

  CLinkInfo(const CLinkInfo&) = delete;
  CLinkInfo& operator=(const CLinkInfo&) = delete;
  virtual ~CLinkInfo() = default;

  int GetType() const { return m_type; }
  // The value of the link in the flow group, possibly empty; result items read the result set
  // (null when none is selected), all others ignore it. Missing data gives an empty text.
  virtual std::string GetText(CKelvorLink& link, const CTransytResultSet* results, int flowGroupId) const = 0;
  // The abbreviation the link text key shows.
  virtual std::string GetShortTitle() const = 0;
  // The title the format dialog lists, led by its group ("Flows: ", "TRANSYT Results: " ...).
  virtual std::string GetLongTitle() const = 0;

protected:
  explicit CLinkInfo(int type) : m_type(type) {}

private:
  int m_type;
};

// The six text positions of a display, in the order formats keep them.
enum EInfoPosition {
  InfoAboveTail = 0,
  InfoAboveCentre = 1,
  InfoAboveHead = 2,
  InfoBelowTail = 3,
  InfoBelowCentre = 4,
  InfoBelowHead = 5,
  kInfoPositionCount = 6
};

// What a display's text getters give: the item's value text or its short title.
enum EInfoTextKind { InfoValueText = 0, InfoShortTitle = 1 };

// Six positions, each always holding one item of Item's kinds; a type that Item::Create does not
// know puts Blank there, so the type getters always answer a type the callers know. Copies make
// new items of the same types; two sets of positions are equal when their types are.
template <class Item>
class CInfoPositions {
public:
  static constexpr int kBlankType = Item::kBlankType;

  CInfoPositions() {
    for (auto& item : m_items) item = Item::Create(kBlankType);
  }
  CInfoPositions(const CInfoPositions& other) { *this = other; }
  CInfoPositions& operator=(const CInfoPositions& other) {
    for (int p = 0; p < kInfoPositionCount; ++p) SetInfo(p, other.GetInfoType(p));
    return *this;
  }
  virtual ~CInfoPositions() = default;

  bool operator==(const CInfoPositions& other) const {
    for (int p = 0; p < kInfoPositionCount; ++p)
      if (GetInfoType(p) != other.GetInfoType(p)) return false;
    return true;
  }

  // Replaces the item at a position (0..5; others are ignored).
  void SetInfo(int position, int type) {
    if (position < 0 || position >= kInfoPositionCount) return;
    std::unique_ptr<Item> item = Item::Create(type);
    m_items[static_cast<std::size_t>(position)] = item ? std::move(item) : Item::Create(kBlankType);
  }
  int GetInfoType(int position) const {
    const Item* item = GetItem(position);
    return item ? item->GetType() : kBlankType;
  }
  const Item* GetItem(int position) const {
    return position >= 0 && position < kInfoPositionCount ? m_items[static_cast<std::size_t>(position)].get()
                                                          : nullptr;
  }

  // The text of a kind at a position: the value that valueOf reads from the item, or its short
  // title; empty for any other kind or position.
  template <class ValueOf>
  std::string TextAt(int position, int kind, ValueOf valueOf) const {
    const Item* item = GetItem(position);
    if (!item) return {};
    if (kind == InfoValueText) return valueOf(*item);
    if (kind == InfoShortTitle) return item->GetShortTitle();
    return {};
  }

  void SetAboveTailInfo(int type) { SetInfo(InfoAboveTail, type); }
  void SetAboveCentreInfo(int type) { SetInfo(InfoAboveCentre, type); }
  void SetAboveHeadInfo(int type) { SetInfo(InfoAboveHead, type); }
  void SetBelowTailInfo(int type) { SetInfo(InfoBelowTail, type); }
  void SetBelowCentreInfo(int type) { SetInfo(InfoBelowCentre, type); }
  void SetBelowHeadInfo(int type) { SetInfo(InfoBelowHead, type); }
  int GetAboveTailInfoType() const { return GetInfoType(InfoAboveTail); }
  int GetAboveCentreInfoType() const { return GetInfoType(InfoAboveCentre); }
  int GetAboveHeadInfoType() const { return GetInfoType(InfoAboveHead); }
  int GetBelowTailInfoType() const { return GetInfoType(InfoBelowTail); }
  int GetBelowCentreInfoType() const { return GetInfoType(InfoBelowCentre); }
  int GetBelowHeadInfoType() const { return GetInfoType(InfoBelowHead); }

private:
  std::array<std::unique_ptr<Item>, kInfoPositionCount> m_items;
};

// The six link items of one link text display format; a new display is all Blank (type 0).
class CLinkInfoDisplay : public CInfoPositions<CLinkInfo> {
public:
  // Kind InfoValueText: the item's value for the link (empty for a null link); InfoShortTitle:
  // its short title (link, flow group and result set are ignored); any other kind: empty.
  std::string GetText(int position, int kind, CKelvorLink* link, int flowGroupId,
                      const CTransytResultSet* results) const;

  std::string GetAboveTailText(int kind, CKelvorLink* link, int flowGroupId, const CTransytResultSet* results) const {
    return GetText(InfoAboveTail, kind, link, flowGroupId, results);
  }
  std::string GetAboveCentreText(int kind, CKelvorLink* link, int flowGroupId, const CTransytResultSet* results) const {
    return GetText(InfoAboveCentre, kind, link, flowGroupId, results);
  }
  std::string GetBelowHeadText(int kind, CKelvorLink* link, int flowGroupId, const CTransytResultSet* results) const {
    return GetText(InfoBelowHead, kind, link, flowGroupId, results);
  }
};
