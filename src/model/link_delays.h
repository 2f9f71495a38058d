/*
 * Stores one number per stage change and link in an ordered map that owns its entries. The same
 * class serves every kind of list, and the kind name given at construction tells the lists apart.
 * AddDelay creates an entry with value 0 and returns it, and the caller then fills it in through
 * SetValue, which applies no limits.
 */
#pragma once
// Values entered at a stage change for a link that gains or loses right of way there: link
// delays (lags) and bonus greens, each list keyed by (from-stage id, to-stage id, link id).
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>

#include "model/model_common.h"

class CStage;
class CKelvorLink;
class CSignalNodeControl;

struct CLinkDelayKey {
  int fromStageId;
  int toStageId;
  int linkId;
  // Compares from-stage, then to-stage, then link, so (1,2,9) sorts before (1,3,4). The map relies
  // on this order both for sorting and to recognise equal keys.
  friend bool operator<(const CLinkDelayKey& a, const CLinkDelayKey& b) {
    return std::tie(a.fromStageId, a.toStageId, a.linkId) < std::tie(b.fromStageId, b.toStageId, b.linkId);
  }
  friend bool operator==(const CLinkDelayKey&, const CLinkDelayKey&) = default;
};

class CLinkDelay {
public:
  // The key must hold the ids of the same three objects; AddDelay ensures this by building it with
  // MakeKey from the pointers it passes on.
  CLinkDelay(CSignalNodeControl* owner, CLinkDelayKey key, CStage* from, CStage* to, CKelvorLink* link, int value)
      : m_owner(owner), m_key(key), m_from(from), m_to(to), m_link(link), m_value(value) {}

  void SetValue(int seconds) { m_value = seconds; }
  int GetValue() const { return m_value; }
  bool IsLinkEnding() const;
  const CLinkDelayKey& GetKey() const { return m_key; }
  CStage* GetFromStage() const { return m_from; }
  CStage* GetToStage() const { return m_to; }
  CKelvorLink* GetLink() const { return m_link; }

private:
  CSignalNodeControl* m_owner;
  CLinkDelayKey m_key;
  // Stages and link are not owned. Entries have to be removed before the stage or link they name
  // is destroyed, which is what the RemoveDelaysOf functions are for.
  CStage* m_from;
  CStage* m_to;
  CKelvorLink* m_link;
  int m_value;
};

class CLinkDelays {
public:
  class errLinkDelayAlreadyExists : public std::range_error {
  public:
    errLinkDelayAlreadyExists() : std::range_error("") {}
  };
  class errLinkDoesNotStartOrEndInInterstage : public std::range_error {
  public:
    errLinkDoesNotStartOrEndInInterstage() : std::range_error("") {}
  };
  using Map = std::map<CLinkDelayKey, std::unique_ptr<CLinkDelay>>;

  CLinkDelays(CSignalNodeControl* owner, const char* kindName) : m_owner(owner), m_kindName(kindName) {}

  CLinkDelay* AddDelay(CStage* from, CStage* to, CKelvorLink* link);
  CLinkDelay* FindDelay(const CStage* from, const CStage* to, const CKelvorLink* link) const;
  CLinkDelay* FindDelayByKey(const CLinkDelayKey& key) const;
  int GetDelayValue(const CStage* from, const CStage* to, const CKelvorLink* link) const;
  // Destroys the entry, so pointers to it from AddDelay or FindDelay must not be used afterwards.
  // Returns false when the key is not there.
  bool RemoveDelay(const CLinkDelayKey& key) { return m_map.erase(key) != 0; }
  int RemoveDelaysOfLink(int linkId);
  int RemoveDelaysOfStage(int stageId);
  int RemoveDelaysOfLinkAtStage(const CKelvorLink* link, const CStage* stage);
  int GetCount() const { return static_cast<int>(m_map.size()); }
  // Runs in key order, so changes from the same stage come out together.
  const Map& Entries() const { return m_map; }
  const std::string& GetKindName() const { return m_kindName; }
  static CLinkDelayKey MakeKey(const CStage* from, const CStage* to, const CKelvorLink* link);

  class CLinkDelayIter : public CMapValueIter<Map, CLinkDelay> {
  public:
    explicit CLinkDelayIter(const CLinkDelays& d) : CMapValueIter(d.m_map) {}
  };

private:
  template <class Pred>
  int RemoveIf(Pred pred);
  CSignalNodeControl* m_owner;
  std::string m_kindName;
  // Adding or removing other entries leaves an entry's address unchanged, so a pointer to it stays
  // valid until that entry itself is erased.
  Map m_map;
};
