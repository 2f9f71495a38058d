#pragma once
// What the network diagram can write beside a link connector: six kinds of connector info item,
// numbered 0 to 5 (Blank is 5, so a stored 0 means Flow), and the six positions of one link text
// display format that hold them, placed as for links.
#include <memory>
#include <string>

#include "model/link_info.h"

class CKelvorLinkConnector;

class CLinkConnectorInfo {
public:
  static constexpr int kTypeCount = 6;
  static constexpr int kBlankType = 5;

  // A new item of that type, or null for a number outside 0..5.
  static std::unique_ptr<CLinkConnectorInfo> Create(int type);

  CLinkConnectorInfo(const CLinkConnectorInfo&) = delete;
  CLinkConnectorInfo& operator=(const CLinkConnectorInfo&) = delete;
  virtual ~CLinkConnectorInfo() = default;

  int GetType() const { return m_type; }
  // The value of the connector in the flow group, possibly empty.
  virtual std::string GetText(const CKelvorLinkConnector& connector, int flowGroupId) const = 0;
  virtual std::string GetShortTitle() const = 0;
  virtual std::string GetLongTitle() const = 0;

protected:
  explicit CLinkConnectorInfo(int type) : m_type(type) {}

private:
  int m_type;
};

// The six connector items of one link text display format; a new display is all Blank (type 5).
class CLinkConnectorInfoDisplay : public CInfoPositions<CLinkConnectorInfo> {
public:
  // Kind InfoValueText: the item's value for the connector (empty for a null connector);
  // InfoShortTitle: its short title; any other kind: empty.
  std::string GetText(int position, int kind, const CKelvorLinkConnector* connector, int flowGroupId) const;

  std::string GetAboveTailText(int kind, const CKelvorLinkConnector* connector, int flowGroupId) const {
    return GetText(InfoAboveTail, kind, connector, flowGroupId);
  }
  std::string GetAboveCentreText(int kind, const CKelvorLinkConnector* connector, int flowGroupId) const {
    return GetText(InfoAboveCentre, kind, connector, flowGroupId);
  }
  std::string GetBelowHeadText(int kind, const CKelvorLinkConnector* connector, int flowGroupId) const {
    return GetText(InfoBelowHead, kind, connector, flowGroupId);
  }
};
