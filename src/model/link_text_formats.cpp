/*
 * Keeps the list of link text display formats, built in and made by the user, and carries it to
 * and from the user's settings. Built-in formats come from a fixed table, and the settings hold
 * only their id and whether they are selected; user formats are stored with their name and items.
 * Loading looks built-in formats up in the list, so they have to be created first. The selected
 * format travels as an id passed in and returned, not as state of the list.
 */
#include "model/link_text_formats.h"

#include <array>
#include <iterator>
#include <vector>

#include "model/preferences.h"
#include "platform/settings_store.h"

namespace {

// The built-in formats: link items above tail, centre, head, below tail, centre, head, and the
// one connector item above the centre, in the order they are created.
struct BuiltInFormat {
  int id;
  const char* name;
  // Indexed by EInfoPosition. "Flows" puts type 5 above the tail, 3 above the centre, 2 above the
  // head, nothing (0) below the tail, 7 below the centre and 6 below the head.
  int link[kInfoPositionCount];
  int connectorAboveCentre;
};
constexpr BuiltInFormat kBuiltInFormats[] = {
    {0, "Link Numbers", {0, 1, 0, 0, 0, 0}, 3},
    {1, "Flows", {5, 3, 2, 0, 7, 6}, 0},
    {4, "Give Way Links", {23, 25, 21, 24, 26, 22}, 5},
    {2, "Signal Timings - Green 1", {9, 17, 13, 10, 18, 14}, 1},
    {3, "Signal Timings - Green 2", {11, 19, 15, 12, 20, 16}, 1},
    {5, "Capacity Results", {29, 28, 27, 32, 30, 31}, 5},
    {6, "Delay Results", {35, 34, 33, 38, 37, 36}, 5},
    {7, "P.I. Results", {43, 41, 39, 44, 42, 40}, 5},
    {8, "Results Summary", {45, 29, 37, 32, 42, 35}, 5},
    {9, "Blank", {0, 0, 0, 0, 0, 0}, 5},
};
static_assert(std::size(kBuiltInFormats) == CLinkTextDisplayFormats::kBuiltInCount);
// The settings store the user's formats by the ids the list gives them, an item for each position.
static_assert(CStoredLinkTextFormat::kFirstUserId == CLinkTextDisplayFormats::kFirstUserId);
static_assert(std::tuple_size_v<decltype(CStoredLinkTextFormat::link)> == kInfoPositionCount &&
              std::tuple_size_v<decltype(CStoredLinkTextFormat::connector)> == kInfoPositionCount);

// Where each entry of the stored form's position arrays goes.
constexpr int kStoredPositions[kInfoPositionCount] = {InfoAboveHead, InfoAboveTail, InfoAboveCentre,
                                                      InfoBelowHead, InfoBelowTail, InfoBelowCentre};

}  // namespace

void CLinkTextDisplayFormats::CreateBuiltInFormats() {
  for (const BuiltInFormat& b : kBuiltInFormats) {
    CLinkTextDisplayFormat* format = CreateFormat(b.id);
    // An id already in the list is skipped, so a second call leaves existing formats as they are.
    if (!format) continue;
    format->SetName(b.name);
    for (int p = 0; p < kInfoPositionCount; ++p) format->GetLinkInfoDisplay().SetInfo(p, b.link[p]);
    format->GetLinkConnectorInfoDisplay().SetAboveCentreInfo(b.connectorAboveCentre);
  }
}

CLinkTextDisplayFormat* CLinkTextDisplayFormats::FindFormat(int id) const {
  auto it = m_formats.find(id);
  return it != m_formats.end() ? it->second.get() : nullptr;
}

// Gives null only when the list is empty, so a stale id still leads to a usable format.
CLinkTextDisplayFormat* CLinkTextDisplayFormats::FindFormatOrFirst(int id) const {
  if (CLinkTextDisplayFormat* format = FindFormat(id)) return format;
  return m_formats.empty() ? nullptr : m_formats.begin()->second.get();
}

// The list owns the format and the returned pointer lasts until it is deleted. An id in use gives
// null and never replaces the format there.
CLinkTextDisplayFormat* CLinkTextDisplayFormats::CreateFormat(int id) {
  if (m_formats.count(id)) return nullptr;
  auto& slot = m_formats[id];
  slot = std::make_unique<CLinkTextDisplayFormat>(id);
  return slot.get();
}

CLinkTextDisplayFormat* CLinkTextDisplayFormats::AddNewFormat() { return CreateFormat(NextId()); }

CLinkTextDisplayFormat* CLinkTextDisplayFormats::CopyFormat(int id) {
  const CLinkTextDisplayFormat* source = FindFormat(id);
  if (!source) return nullptr;
  CLinkTextDisplayFormat* copy = AddNewFormat();
  if (!copy) return nullptr;
  // Assigning a display makes new items of the same types, so later changes to the copy do not
  // reach the source. The source pointer outlives the insertion because the list holds formats by
  // pointer.
  copy->GetLinkInfoDisplay() = source->GetLinkInfoDisplay();
  copy->GetLinkConnectorInfoDisplay() = source->GetLinkConnectorInfoDisplay();
  copy->SetName(source->GetName());
  return copy;
}

bool CLinkTextDisplayFormats::DeleteFormat(int id) { return m_formats.erase(id) != 0; }

// Ownership passes in whatever the result: a format refused for a duplicate id is destroyed on
// return.
bool CLinkTextDisplayFormats::AddFormat(std::unique_ptr<CLinkTextDisplayFormat> format) {
  if (!format || m_formats.count(format->GetId())) return false;
  const int id = format->GetId();
  m_formats[id] = std::move(format);
  return true;
}

// Adds the stored user formats to the list and returns the id to select, which is `selectedId`
// unless a stored entry says otherwise. If several entries are marked selected, the last one found
// wins. Loading twice into one list would add the user formats twice.
int LoadLinkTextFormats(kelvor::CSettingsStore& user, CLinkTextDisplayFormats& formats, int selectedId) {
  for (const CStoredLinkTextFormat& stored : LoadLinkDisplayFormats(user)) {
    CLinkTextDisplayFormat* format = nullptr;
    if (CLinkTextDisplayFormats::IsUserFormatId(stored.id)) {
      // The format takes a fresh id from the list, not the stored one, so the selection below must
      // use the format's own id.
      format = formats.AddNewFormat();
      if (!format) continue;
      format->SetName(stored.name);
      // Item numbers the program does not know (a hand-edited file) read as Blank.
      for (int i = 0; i < kInfoPositionCount; ++i) {
        // The stored order differs from EInfoPosition: entry 0 is above the head, entry 1 above
        // the tail, entry 2 above the centre. Saving goes through the same table, so a round trip
        // puts each item back in its place.
        format->GetLinkInfoDisplay().SetInfo(kStoredPositions[i], stored.link[static_cast<std::size_t>(i)]);
        format->GetLinkConnectorInfoDisplay().SetInfo(kStoredPositions[i],
                                                      stored.connector[static_cast<std::size_t>(i)]);
      }
    } else {
      // For a built-in format only the selected mark is used; a stored name or items would be
      // ignored.
      format = formats.FindFormat(stored.id);
    }
    // A selection of a format that does not exist leaves the current one as it is.
    if (stored.selected && format) selectedId = format->GetId();
  }
  return selectedId;
}

void SaveLinkTextFormats(kelvor::CSettingsStore& user, const CLinkTextDisplayFormats& formats, int selectedId) {
  // Falling back to the first format means an unknown `selectedId` still marks one entry as
  // selected, provided the list is not empty.
  const CLinkTextDisplayFormat* selected = formats.FindFormatOrFirst(selectedId);
  std::vector<CStoredLinkTextFormat> stored;
  CLinkTextDisplayFormats::CFormatIter it(formats);
  for (const CLinkTextDisplayFormat* format = it.First(); format; format = it.Next()) {
    CStoredLinkTextFormat s;
    s.id = format->GetId();
    s.selected = format == selected;
    // Built-in entries keep the default name and items of the stored form, as loading does not
    // read them.
    if (CLinkTextDisplayFormats::IsUserFormatId(s.id)) {
      s.name = format->GetName();
      for (int i = 0; i < kInfoPositionCount; ++i) {
        s.link[static_cast<std::size_t>(i)] = format->GetLinkInfoDisplay().GetInfoType(kStoredPositions[i]);
        s.connector[static_cast<std::size_t>(i)] = format->GetLinkConnectorInfoDisplay().GetInfoType(kStoredPositions[i]);
      }
    }
    stored.push_back(std::move(s));
  }
  SaveLinkDisplayFormats(user, std::move(stored));
}
