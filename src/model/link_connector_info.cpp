/*
 * Turns an item number from 0 to 5 into an object that supplies the text and titles written beside
 * a link connector. A constant table holds the titles and a text function for each number; Create
 * wraps one row in an item, and the item forwards its calls to that row.
 * CLinkConnectorInfoDisplay::GetText reaches the item at a position through TextAt and hands it
 * the connector and flow group, so the items keep no connector themselves.
 */
#include "model/link_connector_info.h"

#include <iterator>

#include "model/kelvor_link.h"
#include "model/link_connectors.h"

namespace {

std::string LinkNumber(const CKelvorLink* link) { return link ? std::to_string(link->GetNumber()) : std::string(); }

// One connector item: its type number, its titles and how its text is read.
struct ConnectorInfoRow {
  int type;
  const char* shortTitle;
  const char* longTitle;
  std::string (*text)(const CKelvorLinkConnector& connector, int flowGroupId);
};

// The six items in type order (Blank last: formats and settings keep the numbers).
constexpr ConnectorInfoRow kConnectorInfoRows[] = {
    {0, "Flow", "Flow",
     [](const CKelvorLinkConnector& c, int fg) { return std::to_string(c.GetFlowGroup(fg)->m_flow); }},
    // Buses run at their own speed where the movement carries a bus route.
    {1, "Cruise Time/Spd", "Cruise Time/Spd or Bus Speed",
     [](const CKelvorLinkConnector& c, int fg) {
       // With m_busSpeed 30 and m_cruise 45, a record with m_bus set shows "30" and one without it
       // "45".
       const CLinkConnectorFlowGroup* r = c.GetFlowGroup(fg);
       return std::to_string(r->m_bus ? r->m_busSpeed : r->m_cruise);
     }},
    {2, "Bus Stop Time", "Bus Stop Time",
     [](const CKelvorLinkConnector& c, int fg) {
       // Empty without a bus, because "0" is an allowed stop time where buses run.
       const CLinkConnectorFlowGroup* r = c.GetFlowGroup(fg);
       return r->m_bus ? std::to_string(r->m_busStopTime) : std::string();
     }},
    {3, "In Link Num", "In Link Number", [](const CKelvorLinkConnector& c, int) { return LinkNumber(c.GetInLink()); }},
    {4, "Out Link Num", "Out Link Number",
     [](const CKelvorLinkConnector& c, int) { return LinkNumber(c.GetOutLink()); }},
    {5, "", "", [](const CKelvorLinkConnector&, int) { return std::string(); }},
};
static_assert(std::size(kConnectorInfoRows) == CLinkConnectorInfo::kTypeCount);
// Create uses the type as the table index, so row n must carry type n; a row out of place stops
// the build.
static_assert([] {
  for (std::size_t type = 0; type < std::size(kConnectorInfoRows); ++type)
    if (kConnectorInfoRows[type].type != int(type)) return false;
  return true;
}());

class CLinkConnectorInfoItem final : public CLinkConnectorInfo {
public:
  explicit CLinkConnectorInfoItem(const ConnectorInfoRow& row) : CLinkConnectorInfo(row.type), m_row(row) {}
  std::string GetText(const CKelvorLinkConnector& connector, int flowGroupId) const override {
    return m_row.text(connector, flowGroupId);
  }
  std::string GetShortTitle() const override { return m_row.shortTitle; }
  std::string GetLongTitle() const override { return m_row.longTitle; }

private:
  // The table is static, so the row outlives the item.
  const ConnectorInfoRow& m_row;
};

}  // namespace

std::unique_ptr<CLinkConnectorInfo> CLinkConnectorInfo::Create(int type) {
  if (type < 0 || type >= kTypeCount) return nullptr;
  return std::make_unique<CLinkConnectorInfoItem>(kConnectorInfoRows[type]);
}

std::string CLinkConnectorInfoDisplay::GetText(int position, int kind, const CKelvorLinkConnector* connector,
                                               int flowGroupId) const {
  return TextAt(position, kind, [&](const CLinkConnectorInfo& item) {
    return connector ? item.GetText(*connector, flowGroupId) : std::string();
  });
}
