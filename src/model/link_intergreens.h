#pragma once
// The least time between the end of green of one link and the start of green of another at the
// same signalled node; directional, -1 meaning none.
#include <map>
#include <memory>
#include <string>

#include "model/model_common.h"

class CKelvorLink;
class CSignalNodeControl;
class CNetworkValidationErrors;

inline constexpr int kMaxIntergreen = 30;

class CLinkIntergreen {
public:
  CLinkIntergreen(CSignalNodeControl* owner, CKelvorLink* from, CKelvorLink* to, int value)
      : m_from(from), m_to(to), m_value(value), m_owner(owner) {}
  CKelvorLink* GetFromLink() const { return m_from; }
  CKelvorLink* GetToLink() const { return m_to; }
  int GetValue() const { return m_value; }
  CSignalNodeControl* GetOwner() const { return m_owner; }

private:
  CKelvorLink* m_from;
  CKelvorLink* m_to;
  int m_value;
  CSignalNodeControl* m_owner;
};

class CLinkIntergreens {
public:
  // From-link id in the high half, to-link id in the low half: any ids, ordered by from then to.
  using Key = IdPairKey;
  using Map = std::map<Key, std::unique_ptr<CLinkIntergreen>>;

  explicit CLinkIntergreens(CSignalNodeControl* owner) : m_owner(owner) {}

  static void CheckValue(int seconds);
  static std::string ValueError(int seconds);  // the message CheckValue refuses with, or empty
  void SetIntergreen(CKelvorLink* from, CKelvorLink* to, int seconds, bool validate);
  int GetIntergreenValue(const CKelvorLink* from, const CKelvorLink* to) const;
  CLinkIntergreen* FindIntergreen(int fromLinkId, int toLinkId) const;
  void RemoveIntergreen(const CKelvorLink* from, const CKelvorLink* to);
  void RemoveIntergreensOfLink(const CKelvorLink* link);
  void RemoveAllIntergreens() { m_map.clear(); }
  int GetCount() const { return static_cast<int>(m_map.size()); }
  void Validate(int flowGroupId, CNetworkValidationErrors* errors) const;
  const Map& Entries() const { return m_map; }
  static Key MakeKey(int fromLinkId, int toLinkId) { return MakeIdPairKey(fromLinkId, toLinkId); }

  class CLinkIntergreenIter : public CMapValueIter<Map, CLinkIntergreen> {
  public:
    explicit CLinkIntergreenIter(const CLinkIntergreens& l) : CMapValueIter(l.m_map) {}
  };

private:
  CSignalNodeControl* m_owner;
  Map m_map;
};
