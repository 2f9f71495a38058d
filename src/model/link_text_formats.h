#pragma once
// Link text display formats: a named choice of what the network diagram writes around every link
// (six link info items) and every link connector (six connector info items), and the program's
// one list of them: ten built-in formats, ids 0 to 9, and the user's own from 1001 up.
#include <map>
#include <memory>
#include <string>

#include "model/link_connector_info.h"
#include "model/link_info.h"
#include "model/model_common.h"

namespace kelvor {
class CSettingsStore;
}

class CLinkTextDisplayFormat {
public:
  static constexpr int kNoId = -1;  // a temporary copy outside the list

  CLinkTextDisplayFormat() = default;
  explicit CLinkTextDisplayFormat(int id) : m_id(id) {}
  CLinkTextDisplayFormat(const CLinkTextDisplayFormat&) = default;
  CLinkTextDisplayFormat& operator=(const CLinkTextDisplayFormat&) = default;
  virtual ~CLinkTextDisplayFormat() = default;

  // Formats are equal when they show the same items; names and ids are not compared.
  bool operator==(const CLinkTextDisplayFormat& other) const {
    return m_linkDisplay == other.m_linkDisplay && m_connectorDisplay == other.m_connectorDisplay;
  }

  CLinkInfoDisplay& GetLinkInfoDisplay() { return m_linkDisplay; }
  const CLinkInfoDisplay& GetLinkInfoDisplay() const { return m_linkDisplay; }
  CLinkConnectorInfoDisplay& GetLinkConnectorInfoDisplay() { return m_connectorDisplay; }
  const CLinkConnectorInfoDisplay& GetLinkConnectorInfoDisplay() const { return m_connectorDisplay; }
  const std::string& GetName() const { return m_name; }
  void SetName(const std::string& name) { m_name = name; }
  int GetId() const { return m_id; }

private:
  CLinkInfoDisplay m_linkDisplay;
  CLinkConnectorInfoDisplay m_connectorDisplay;
  std::string m_name;
  int m_id = kNoId;
};

class CLinkTextDisplayFormats {
public:
  static constexpr int kFirstUserId = 1001;
  static constexpr int kBuiltInCount = 10;

  CLinkTextDisplayFormats() = default;
  CLinkTextDisplayFormats(const CLinkTextDisplayFormats&) = delete;
  CLinkTextDisplayFormats& operator=(const CLinkTextDisplayFormats&) = delete;
  virtual ~CLinkTextDisplayFormats() = default;

  // Only user formats are stored in the settings, and only they may be renamed, edited or
  // deleted by the user.
  static bool IsUserFormatId(int id) { return id >= kFirstUserId; }

  // Adds the ten built-in formats (those already present are kept).
  void CreateBuiltInFormats();

  CLinkTextDisplayFormat* FindFormat(int id) const;
  // The format with that id or, when it has gone, the first format of the list; null only for an
  // empty list. The diagram's current format is held by id and found this way at every use.
  CLinkTextDisplayFormat* FindFormatOrFirst(int id) const;
  // A new blank format under that id, or null (nothing added) when the id is taken.
  CLinkTextDisplayFormat* CreateFormat(int id);
  // A new blank format under the next user id, or null when that id is taken.
  CLinkTextDisplayFormat* AddNewFormat();
  // A copy of a format (items and name) under the next user id; null when there is no such format.
  CLinkTextDisplayFormat* CopyFormat(int id);
  // False when there is no format with that id.
  bool DeleteFormat(int id);
  // Inserts a format under its own id; false when the id is taken (the format is then dropped).
  bool AddFormat(std::unique_ptr<CLinkTextDisplayFormat> format);
  // The next user id; never the same twice for one list.
  int NextId() { return m_nextId++; }

  int GetCount() const { return static_cast<int>(m_formats.size()); }
  const std::map<int, std::unique_ptr<CLinkTextDisplayFormat>>& Formats() const { return m_formats; }

  // First/Next over the formats in ascending id order: the built-ins, then the user's.
  class CFormatIter : public CMapValueIter<std::map<int, std::unique_ptr<CLinkTextDisplayFormat>>,
                                           CLinkTextDisplayFormat> {
  public:
    explicit CFormatIter(const CLinkTextDisplayFormats& formats) : CMapValueIter(formats.m_formats) {}
  };

private:
  std::map<int, std::unique_ptr<CLinkTextDisplayFormat>> m_formats;
  int m_nextId = kFirstUserId;
};

// The user formats in the per-user settings ("LinkDisplayFormats"). The load adds each stored
// user format under a fresh id, in the store's order, reading unknown item numbers as Blank, and
// returns the id of the format the store marks as selected: selectedId itself when the store
// selects none or names a format the list does not have.
int LoadLinkTextFormats(kelvor::CSettingsStore& user, CLinkTextDisplayFormats& formats, int selectedId);
// Replaces the stored formats by the list's user formats and marks the format that selectedId
// finds (FindFormatOrFirst) as selected.
void SaveLinkTextFormats(kelvor::CSettingsStore& user, const CLinkTextDisplayFormats& formats, int selectedId);
