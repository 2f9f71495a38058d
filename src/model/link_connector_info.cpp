#include "model/link_connector_info.h"

#include <iterator>

#include "model/kelvor_link.h"
#include "model/link_connectors.h"

namespace {

// A connector item: its titles and how it reads its value.
class CLinkConnectorInfoItem : public CLinkConnectorInfo {
public:
  using Reader = std::string (*)(const CKelvorLinkConnector& connector, int flowGroupId);
  std::string GetText(const CKelvorLinkConnector& connector, int flowGroupId) const override {
    return m_read(connector, flowGroupId);
  }
  std::string GetShortTitle() const override { return m_shortTitle; }
  std::string GetLongTitle() const override { return m_longTitle; }

protected:
  CLinkConnectorInfoItem(int type, const char* shortTitle, const char* longTitle, Reader read)
      : CLinkConnectorInfo(type), m_shortTitle(shortTitle), m_longTitle(longTitle), m_read(read) {}

private:
  const char* m_shortTitle;
  const char* m_longTitle;
  Reader m_read;
};

std::string LinkNumber(const CKelvorLink* link) { return link ? std::to_string(link->GetNumber()) : std::string(); }

class CLinkConnectorInfoFlow final : public CLinkConnectorInfoItem {
public:
  CLinkConnectorInfoFlow()
      : CLinkConnectorInfoItem(0, "Flow", "Flow", [](const CKelvorLinkConnector& c, int fg) {
          return std::to_string(c.GetFlowGroup(fg)->m_flow);
        }) {}
};
// Buses run at their own speed where the movement carries a bus route.
class CLinkConnectorInfoCruise final : public CLinkConnectorInfoItem {
public:
  CLinkConnectorInfoCruise()
      : CLinkConnectorInfoItem(1, "Cruise Time/Spd", "Cruise Time/Spd or Bus Speed",
                               [](const CKelvorLinkConnector& c, int fg) {
                                 const CLinkConnectorFlowGroup* r = c.GetFlowGroup(fg);
                                 return std::to_string(r->m_bus ? r->m_busSpeed : r->m_cruise);
                               }) {}
};
class CLinkConnectorInfoBusStopTime final : public CLinkConnectorInfoItem {
public:
  CLinkConnectorInfoBusStopTime()
      : CLinkConnectorInfoItem(2, "Bus Stop Time", "Bus Stop Time", [](const CKelvorLinkConnector& c, int fg) {
          const CLinkConnectorFlowGroup* r = c.GetFlowGroup(fg);
          return r->m_bus ? std::to_string(r->m_busStopTime) : std::string();
        }) {}
};
class CLinkConnectorInfoInLinkNum final : public CLinkConnectorInfoItem {
public:
  CLinkConnectorInfoInLinkNum()
      : CLinkConnectorInfoItem(3, "In Link Num", "In Link Number",
                               [](const CKelvorLinkConnector& c, int) { return LinkNumber(c.GetInLink()); }) {}
};
class CLinkConnectorInfoOutLinkNum final : public CLinkConnectorInfoItem {
public:
  CLinkConnectorInfoOutLinkNum()
      : CLinkConnectorInfoItem(4, "Out Link Num", "Out Link Number",
                               [](const CKelvorLinkConnector& c, int) { return LinkNumber(c.GetOutLink()); }) {}
};
class CLinkConnectorInfoBlank final : public CLinkConnectorInfoItem {
public:
  CLinkConnectorInfoBlank()
      : CLinkConnectorInfoItem(5, "", "", [](const CKelvorLinkConnector&, int) { return std::string(); }) {}
};

template <class Item>
std::unique_ptr<CLinkConnectorInfo> Make() {
  return std::make_unique<Item>();
}

// The item classes by type number.
constexpr std::unique_ptr<CLinkConnectorInfo> (*kMakers[])() = {
    Make<CLinkConnectorInfoFlow>,        Make<CLinkConnectorInfoCruise>,     Make<CLinkConnectorInfoBusStopTime>,
    Make<CLinkConnectorInfoInLinkNum>,   Make<CLinkConnectorInfoOutLinkNum>, Make<CLinkConnectorInfoBlank>,
};
static_assert(std::size(kMakers) == CLinkConnectorInfo::kTypeCount);

}  // namespace

std::unique_ptr<CLinkConnectorInfo> CLinkConnectorInfo::Create(int type) {
  if (type < 0 || type >= kTypeCount) return nullptr;
  return kMakers[type]();
}

std::string CLinkConnectorInfoDisplay::GetText(int position, int kind, const CKelvorLinkConnector* connector,
                                               int flowGroupId) const {
  return TextAt(position, kind, [&](const CLinkConnectorInfo& item) {
    return connector ? item.GetText(*connector, flowGroupId) : std::string();
  });
}
