/*
 * Loads and saves the program's preferences through two settings stores, one for the machine and
 * one for the user. Two tables tie each stored key to a member of CPreferences; loading walks them
 * through Apply, which falls back to defaults built from the environment, and saving walks them
 * through Stored. Machine values report each failure by itself, while a user save reports the
 * first one at most. Preferences() hands out one shared object unless the calling thread has put
 * its own in place. Link text formats are kept apart from the tables, in a section for each format
 * id.
 */
#include "model/preferences.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstddef>
#include <iterator>
#include <optional>
#include <tuple>
#include <variant>

#include "platform/settings_store.h"

using kelvor::CSettingsStore;
using kelvor::SettingsResult;
using kelvor::SettingsStatus;

CPreferences::CPreferences() = default;

// The value is in tenths of a millimetre, so 1000 is the 100mm of the message. An empty result
// means the thickness is acceptable.
std::string CPreferences::LineThicknessError(int tenths) {
  return tenths < 0 || tenths > 1000 ? "Line thickness must be in the range 0 to 100mm" : std::string();
}

namespace {
// Not owned: it points at settings that a CPreferencesOnThisThread object was given, or is null
// when the thread uses the shared object.
thread_local CPreferences* t_threadSettings = nullptr;
}

// A thread with its own settings gets those, and any other thread gets the one shared object, made
// on the first call that needs it. A reference kept from here does not follow a later switch.
CPreferences& Preferences() {
  if (t_threadSettings) return *t_threadSettings;
  static CPreferences prefs;
  return prefs;
}

// Remembers what the thread used before, so these objects can be nested: the inner one puts the
// outer one's settings back. They must end in reverse order and on the thread that made them, and
// the settings must outlive them, as just their address is kept.
CPreferencesOnThisThread::CPreferencesOnThisThread(CPreferences& settings) : m_previous(t_threadSettings) {
  t_threadSettings = &settings;
}

CPreferencesOnThisThread::~CPreferencesOnThisThread() { t_threadSettings = m_previous; }

namespace {

// The folder keeps its closing slash, so folder and name join up again without a separator:
// "/opt/t/run" gives "/opt/t/" and "run". Text without a slash, empty text included, clears both
// parts, and a path ending in a slash leaves the name empty.
void SplitExecutablePath(const std::string& path, std::string& dir, std::string& exe) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    dir.clear();
    exe.clear();
    return;
  }
  dir = path.substr(0, slash + 1);
  exe = path.substr(slash + 1);
}

using Member = std::variant<int CPreferences::*, unsigned char CPreferences::*,
                            std::string CPreferences::*>;

// One row of the tables below. To store a new preference, add a row: load and save both run from
// the tables and need no further code for it.
struct Setting {
  const char* section;
  const char* key;
  // The kind of member pointer held here also selects the conversion in Apply and Stored: a
  // number, a flag kept in an unsigned char, or text.
  Member member;
  // Stored numbers outside [minimum, maximum] read as the default. Only values that
  // would stall or break a view (a zero step or size) are limited.
  int minimum = INT_MIN;
  // The limits are applied to int members; flags and texts pass through Apply without looking at
  // them.
  int maximum = INT_MAX;
  // False makes a row that is loaded but left out when the user's settings are saved, as for
  // TransytTimeoutSeconds, so a value put in the store by hand is read and not overwritten.
  bool written = true;
};

// Used as a row's minimum: a stored 0 or -5 for DefGridSize reads as the default, while 1 is
// taken.
constexpr int kPositive = 1;

// The machine-wide values, in load and save order.
const Setting kMachineSettings[] = {
    {kMachineTransytSection, "TranV10Dir", &CPreferences::TranV10Dir},
    {kMachineTransytSection, "TranV10ExeName", &CPreferences::TranV10ExeName},
    {kMachineTransytSection, "TranV11Dir", &CPreferences::TranV11Dir},
    {kMachineTransytSection, "TranV11ExeName", &CPreferences::TranV11ExeName},
    {kMachineTransytSection, "TranV12Dir", &CPreferences::TranV12Dir},
    {kMachineTransytSection, "TranV12ExeName", &CPreferences::TranV12ExeName},
    {kMachineTransytSection, "TranVersion", &CPreferences::TranVersion, 0, 2},
};

// The per-user values, in load and save order.
const Setting kUserSettings[] = {
    {"Transyt", "TranV10TempDir", &CPreferences::TranV10TempDir},
    {"Transyt", "TranV11TempDir", &CPreferences::TranV11TempDir},
    {"Transyt", "TranV12TempDir", &CPreferences::TranV12TempDir},
    {"Transyt", "TransytTimeoutSeconds", &CPreferences::TransytTimeoutSeconds, INT_MIN, INT_MAX,
     false},
    {"Layout", "ShowLinkConnectors", &CPreferences::ShowLinkConnectors},
    {"Layout", "ShowStopLines", &CPreferences::ShowStopLines},
    {"Layout", "ShowToolTips", &CPreferences::ShowToolTips},
    {"Layout", "ShowLinkArrows", &CPreferences::ShowLinkArrows},
    {"Layout", "ShowLinkBandwidths", &CPreferences::ShowLinkBandwidths},
    {"Layout", "ShowLinkConnectorBandwidths", &CPreferences::ShowLinkConnectorBandwidths},
    {"Layout", "DefLinkBandwidthSize", &CPreferences::DefLinkBandwidthSize},
    {"Layout", "DefLinkConnectorBandwidthSize", &CPreferences::DefLinkConnectorBandwidthSize},
    {"Layout", "LinkBandwidthShadingColor", &CPreferences::LinkBandwidthShadingColor},
    {"Layout", "LinkBandwidthOutlineColor", &CPreferences::LinkBandwidthOutlineColor},
    {"Layout", "LinkConnectorBandwidthShadingColor",
     &CPreferences::LinkConnectorBandwidthShadingColor},
    {"Layout", "LinkConnectorBandwidthOutlineColor",
     &CPreferences::LinkConnectorBandwidthOutlineColor},
    {"Layout", "ShowLinkMMQ", &CPreferences::ShowLinkMMQ},
    {"Layout", "DefLinkMMQThickness", &CPreferences::DefLinkMMQThickness},
    {"Layout", "LinkMMQShadingColor", &CPreferences::LinkMMQShadingColor},
    {"Layout", "LinkMMQExcessShadingColor", &CPreferences::LinkMMQExcessShadingColor},
    {"Layout", "DefLinkQueueThickness", &CPreferences::DefLinkQueueThickness},
    {"Layout", "LinkQueueShadingColor", &CPreferences::LinkQueueShadingColor},
    {"Layout", "DisplayGrid", &CPreferences::DisplayGrid},
    {"Layout", "SnapToGrid", &CPreferences::SnapToGrid},
    {"Layout", "ShowLinkTextKeyInWindow", &CPreferences::ShowLinkTextKeyInWindow},
    {"Layout", "DefSharedLinkSeparation", &CPreferences::DefSharedLinkSeparation},
    {"Layout", "DefNodeDiameter", &CPreferences::DefNodeDiameter},
    {"Layout", "DefLinkTextHeight", &CPreferences::DefLinkTextHeight},
    {"Layout", "DefGridSize", &CPreferences::DefGridSize, kPositive},
    {"Layout", "DefLinkThickness", &CPreferences::DefLinkThickness},
    {"Layout", "DefLinkConnectorThickness", &CPreferences::DefLinkConnectorThickness},
    {"Layout", "DefNodeThickness", &CPreferences::DefNodeThickness},
    {"Layout", "DefBottleneckLinkColour", &CPreferences::DefBottleneckLinkColour},
    {"Layout", "DefPriorityLinkColour", &CPreferences::DefPriorityLinkColour},
    {"Layout", "DefSignalLinkColour", &CPreferences::DefSignalLinkColour},
    {"Layout", "DefSignalPriorityLinkColour", &CPreferences::DefSignalPriorityLinkColour},
    {"Layout", "DefPriorityBottleneckLinkColour", &CPreferences::DefPriorityBottleneckLinkColour},
    {"Layout", "DefPedestrianLinkColour", &CPreferences::DefPedestrianLinkColour},
    {"Layout", "DefStopLineColour", &CPreferences::DefStopLineColour},
    {"Layout", "DefLinkAnimationGoColour", &CPreferences::DefLinkAnimationGoColour},
    {"Layout", "DefLinkAnimationStopColour", &CPreferences::DefLinkAnimationStopColour},
    {"Layout", "DefLinkAnimationNoSignalColour", &CPreferences::DefLinkAnimationNoSignalColour},
    {"Layout", "DefItemSelectionColour", &CPreferences::DefItemSelectionColour},
    {"Layout", "DefLinkConnectorColour", &CPreferences::DefLinkConnectorColour},
    {"Layout", "DefNodeColour", &CPreferences::DefNodeColour},
    {"Layout", "DefNetworkTextColour", &CPreferences::DefNetworkTextColour},
    {"Layout", "DefStageLinkRunningColour", &CPreferences::DefStageLinkRunningColour},
    {"Layout", "DefStageLinkAvailableToRunColour",
     &CPreferences::DefStageLinkAvailableToRunColour},
    {"Layout", "DefStageLinkCannotRunDueToIGColour",
     &CPreferences::DefStageLinkCannotRunDueToIGColour},
    {"Layout", "DefStageLinkCannotRunDueToDelayColour",
     &CPreferences::DefStageLinkCannotRunDueToDelayColour},
    {"Layout", "DefStageLinkCannotRunDueToBonusGreenColour",
     &CPreferences::DefStageLinkCannotRunDueToBonusGreenColour},
    {"Layout", "DefStageLinkNonSignalledColour", &CPreferences::DefStageLinkNonSignalledColour},
    {"Layout", "DefStageDrawNonSignalledLinks", &CPreferences::DefStageDrawNonSignalledLinks},
    {"Layout", "DefStageSequenceRunningLinkColour",
     &CPreferences::DefStageSequenceRunningLinkColour},
    {"Layout", "DefStageSequenceDrawRunningLinks", &CPreferences::DefStageSequenceDrawRunningLinks},
    {"Layout", "DefStageSequenceNonRunningLinkColour",
     &CPreferences::DefStageSequenceNonRunningLinkColour},
    {"Layout", "DefStageSequenceDrawNonRunningLinks",
     &CPreferences::DefStageSequenceDrawNonRunningLinks},
    {"Layout", "DefStageSequenceNonSignalledLinkColour",
     &CPreferences::DefStageSequenceNonSignalledLinkColour},
    {"Layout", "DefStageSequenceDrawNonSignalledLinks",
     &CPreferences::DefStageSequenceDrawNonSignalledLinks},
    {"Network", "DefTimePeriod", &CPreferences::DefTimePeriod},
    {"Network", "DefStartGreenDisp", &CPreferences::DefStartGreenDisp},
    {"Network", "DefEndGreenDisp", &CPreferences::DefEndGreenDisp},
    {"Network", "DefUseSpeeds", &CPreferences::DefUseSpeeds},
    {"Network", "DefValDelay", &CPreferences::DefValDelay},
    {"Network", "DefValStops", &CPreferences::DefValStops},
    {"Network", "DefFuelCoefficientA", &CPreferences::DefFuelCoefficientA},
    {"Network", "DefFuelCoefficientB", &CPreferences::DefFuelCoefficientB},
    {"Network", "DefFuelCoefficientC", &CPreferences::DefFuelCoefficientC},
    {"Network", "DefFuelCoefficientD", &CPreferences::DefFuelCoefficientD},
    {"Network", "DefFuelCoefficientE", &CPreferences::DefFuelCoefficientE},
    {"Network", "DefCycleTime", &CPreferences::DefCycleTime, kPositive},
    {"Network", "DefNumSteps", &CPreferences::DefNumSteps, kPositive},
    {"Network", "DefStandardLaneSatFlow", &CPreferences::DefStandardLaneSatFlow},
    {"Network", "DefPCULengthx100", &CPreferences::DefPCULengthx100},
    {"Network", "DefLinkMinimumGreen", &CPreferences::DefLinkMinimumGreen},
    {"MouseWheel", "IsMouseWheelZoomBackwards", &CPreferences::IsMouseWheelZoomBackwards},
    {"TimeDistanceDiagram", "DisplayDirection", &CPreferences::DisplayDirection},
    {"TimeDistanceDiagram", "NumberOfCycles", &CPreferences::NumberOfCycles, kPositive},
    {"TransytGraphs", "Size", &CPreferences::TransytGraphSize, kPositive},
    {"TransytGraphs", "LockXAxis", &CPreferences::LockXAxis},
    {"TransytGraphs", "InFlowColour", &CPreferences::InFlowColour},
    {"TransytGraphs", "OutFlowColour", &CPreferences::OutFlowColour},
    {"TransytGraphs", "InOutFlowColour", &CPreferences::InOutFlowColour},
    {"TransytGraphs", "QueueFlowColour", &CPreferences::QueueFlowColour},
    {"PRTViewer", "FontSize", &CPreferences::PRTViewerFontSize, kPositive},
    {"MainWindow", "StartMaximised", &CPreferences::StartMaximised},
    {"MainWindow", "BlankFileOnStartUp", &CPreferences::BlankFileOnStartUp},
    {"Routes", "AllowCreationOfDisconnectedRoutes",
     &CPreferences::AllowCreationOfDisconnectedRoutes},
    {"StageTimings", "TimeScaleInterval", &CPreferences::TimeScaleInterval, kPositive},
    {"AutoSave", "AutoSaveDirectory", &CPreferences::AutoSaveDirectory},
    {"Undo", "RunTransytAfterUndo", &CPreferences::RunTransytAfterUndo},
    {"Transyt", "KeepTransytInitialSettings", &CPreferences::KeepTransytInitialSettings},
    {kUpdateNotifierSection, "UpdateNotificationURL", &CPreferences::UpdateNotificationURL},
    {kUpdateNotifierSection, "NextNotificationTime", &CPreferences::NextNotificationTime},
    {kUpdateNotifierSection, "NotificationFrequency", &CPreferences::NotificationFrequency},
    {"ProjectSettings", "DefAuthor", &CPreferences::DefAuthor},
    {"ProjectSettings", "DefCompany", &CPreferences::DefCompany},
    {"ProjectSettings", "DefAddress", &CPreferences::DefAddress},
    {"Help", "UserGuideFileName", &CPreferences::UserGuideFileName},
    {"Help", "UserGuidePath", &CPreferences::UserGuidePath},
};

// Decimal integer, locale-free; blanks around it are allowed, anything else is not.
std::optional<int> ParseInt(const std::string& text) {
  // Text that is empty or all blanks has no first character to find and counts as no number, which
  // Apply turns into the default.
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  size_t last = text.find_last_not_of(" \t") + 1;
  const char* begin = text.data() + first;
  const char* end = text.data() + last;
  // std::from_chars takes a minus sign but no plus sign, so a leading plus is stepped over here.
  if (*begin == '+') ++begin;
  int value = 0;
  auto [ptr, ec] = std::from_chars(begin, end, value);
  // Stopping short of the end means other characters follow, as in "12px" or "1 2". A number too
  // large for an int sets ec instead and is refused in the same way.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// The longest int, -2147483648, takes 11 characters, so the buffer cannot run out and ec needs no
// test. std::to_chars writes no closing null, hence the string is built from the two pointers.
std::string FormatInt(int value) {
  char buffer[16];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, ptr);
}

// Takes a stored text into the member; empty, unreadable or out-of-range text leaves
// the default.
void Apply(CPreferences& prefs, const CPreferences& defaults, const Setting& s,
           const std::string& text) {
  // The lambda is compiled once for each kind of member, and the constexpr tests keep the
  // conversion that fits its type. Each path assigns the member, so a load also replaces values
  // changed since the last one.
  std::visit(
      [&](auto member) {
        using T = std::remove_cvref_t<decltype(prefs.*member)>;
        if constexpr (std::is_same_v<T, std::string>) {
          // An empty stored text cannot be told from a missing one, so a text member saved while
          // empty comes back as its default.
          prefs.*member = text.empty() ? defaults.*member : text;
        } else {
          const std::optional<int> value = ParseInt(text);
          if (!value) {
            prefs.*member = defaults.*member;
          } else if constexpr (std::is_same_v<T, unsigned char>) {
            // Any number but 0 sets the flag: "2" and "-1" both become 1, and Stored later writes
            // "1".
            prefs.*member = *value != 0 ? 1 : 0;
          } else {
            // Both limits are included: TranVersion, limited to 0 to 2, keeps a stored 2, while a
            // stored 3 gives the default. The value is replaced, not moved to the nearest limit.
            prefs.*member =
                (*value < s.minimum || *value > s.maximum) ? defaults.*member : *value;
          }
        }
      },
      s.member);
}

// The reverse of Apply: what it returns for a number or flag is text that ParseInt accepts. Limits
// are not tested here but on the next load.
std::string Stored(const CPreferences& prefs, const Setting& s) {
  return std::visit(
      [&](auto member) -> std::string {
        using T = std::remove_cvref_t<decltype(prefs.*member)>;
        if constexpr (std::is_same_v<T, std::string>)
          return prefs.*member;
        else if constexpr (std::is_same_v<T, unsigned char>)
          return prefs.*member ? "1" : "0";
        else
          return FormatInt(prefs.*member);
      },
      s.member);
}

// FormatInt returns a std::string, so the plus joins the texts; with a bare int it would move the
// pointer along the message instead.
std::string WithCode(const char* text, int code) { return text + FormatInt(code); }

// A machine value: every read opens the section again, as each failure is reported.
std::string ReadMachineSetting(CSettingsStore& store, const std::string& section,
                               const std::string& key, const SettingsMessageSink& report) {
  // A missing section is the normal state before anything was saved, so it gives empty text
  // without a message, and Apply then uses the default.
  const SettingsResult open = store.OpenForRead(section);
  if (open.status == SettingsStatus::Missing) return {};
  if (open.status == SettingsStatus::AccessDenied) {
    report("An error occurred while attempting to read from the Windows Registry. Code 1\n"
           "You do not have permissions to read a required Registry Key");
    return {};
  }
  // Other failures carry a system error number, which is added to the message; refused access has
  // its own wording above.
  if (!open.ok()) {
    report(WithCode(
        "An error occurred while attempting to read from the Windows Registry. Code 2\nError ",
        open.errorCode));
    return {};
  }
  std::string value;
  // Once the section is open, a value that cannot be read counts as not set: no message, and the
  // default applies.
  if (!store.Read(section, key, value).ok()) return {};
  return value;
}

// Reports its own failure and returns false, so the caller can go on to the next setting without a
// message of its own. With a store that refuses access, each machine setting therefore brings one
// message.
bool WriteMachineSetting(CSettingsStore& store, const std::string& section,
                         const std::string& key, const std::string& text,
                         const SettingsMessageSink& report) {
  const SettingsResult open = store.OpenForWrite(section);
  if (open.status == SettingsStatus::AccessDenied) {
    report("An error occurred while attempting to write to he Windows Registry. Code 4\n"
           "You do not have permissions to write a required Registry Key.");
    return false;
  }
  if (!open.ok()) {
    report(WithCode(
        "An error occurred while attempting to write to the Windows Registry. Code 5\nError ",
        open.errorCode));
    return false;
  }
  // Reached just when the section could be opened for writing; a failure here concerns the single
  // value.
  const SettingsResult written = store.Write(section, key, text);
  if (!written.ok()) {
    report(WithCode(
        "An error occurred while attempting to write to the Windows Registry. Code 3\nError ",
        written.errorCode));
    return false;
  }
  return true;
}

// Serves for failed user writes as well as for flushes, with the same message as a failed machine
// write. A good result is passed over in silence, so callers need not test first.
void ReportFlushFailure(const SettingsResult& result, const SettingsMessageSink& report) {
  if (result.ok()) return;
  report(WithCode(
      "An error occurred while attempting to write to the Windows Registry. Code 3\nError ",
      result.errorCode));
}

// Starts from a new CPreferences, whose own initial values serve as defaults for whatever is not
// set below. The temporary folder must end in a slash, as "Transyt/" is joined straight on to it:
// "/tmp/a/" gives "/tmp/a/Transyt/".
CPreferences DefaultsFor(const CSettingsEnvironment& env) {
  CPreferences d;
  d.TranV10Dir = d.TranV11Dir = d.TranV12Dir = env.transytProgramFolder;
  d.TranV10ExeName = d.TranV11ExeName = d.TranV12ExeName = env.transytExeName;
  // Without a private folder the runner is told no folder rather than a relative one.
  const std::string transytTemp = env.tempFolder.empty() ? "" : env.tempFolder + "Transyt/";
  d.TranV10TempDir = d.TranV11TempDir = d.TranV12TempDir = transytTemp;
  d.AutoSaveDirectory = env.tempFolder;
  return d;
}

}  // namespace

namespace {
// Writes the per-user values (of one section only, when given); the first failure.
SettingsResult WriteUserSettings(const CPreferences& prefs, CSettingsStore& user,
                                 const std::string* section) {
  // A newly made result has to count as ok: the loop uses that to see that no failure is kept yet,
  // and the callers to see that there was none.
  SettingsResult failure;
  for (const Setting& s : kUserSettings) {
    // The section is compared as exact text. A section's rows need not stand together in the
    // table: "Transyt" has rows near the start and near the end, and both groups are written.
    if (!s.written || (section && *section != s.section)) continue;
    std::string text = Stored(prefs, s);
    // Variants are equal when they hold the same kind of pointer to the same member, so this picks
    // out one row without comparing its key. That row is written with a fixed text in place of an
    // empty one.
    if (text.empty() && s.member == Member(&CPreferences::NextNotificationTime))
      text = "010100000000";
    const SettingsResult r = user.Write(s.section, s.key, text);
    // Later failures are dropped, but the loop goes on, so one bad key does not keep the remaining
    // settings from being written.
    if (!r.ok() && failure.ok()) failure = r;
  }
  return failure;
}
}  // namespace

// Folder and name are stored as two machine values. When a path without a slash has cleared them
// and they are saved so, the next load fills both from the environment again.
void CPreferences::SetTranV10ExecutablePath(const std::string& path) {
  SplitExecutablePath(path, TranV10Dir, TranV10ExeName);
}
void CPreferences::SetTranV11ExecutablePath(const std::string& path) {
  SplitExecutablePath(path, TranV11Dir, TranV11ExeName);
}
void CPreferences::SetTranV12ExecutablePath(const std::string& path) {
  SplitExecutablePath(path, TranV12Dir, TranV12ExeName);
}

void CPreferences::LoadSettings(CSettingsStore& user, CSettingsStore& machine,
                                const CSettingsEnvironment& env,
                                const SettingsMessageSink& report) {
  // Built separately because this object may already hold changed values, which must not serve as
  // fallbacks.
  const CPreferences defaults = DefaultsFor(env);
  for (const Setting& s : kMachineSettings)
    Apply(*this, defaults, s, ReadMachineSetting(machine, s.section, s.key, report));
  // User values are read without the report sink: text that is missing or unreadable leads to the
  // default and no message.
  for (const Setting& s : kUserSettings) Apply(*this, defaults, s, user.ReadString(s.section, s.key));
  // This member has no row in either table, so a load has to reset it by hand.
  KeepTransytInitialSettingsForNow = 0;
}

// Machine and user values are saved independently: a failure in the machine store is reported and
// the user's settings are still written.
void CPreferences::SaveSettings(CSettingsStore& user, CSettingsStore& machine,
                                const SettingsMessageSink& report) const {
  for (const Setting& s : kMachineSettings)
    WriteMachineSetting(machine, s.section, s.key, Stored(*this, s), report);
  ReportFlushFailure(machine.Flush(), report);

  const SettingsResult failure = WriteUserSettings(*this, user, nullptr);
  // Flushed even after a failed write, so that the values which did go in are kept.
  const SettingsResult flushed = user.Flush();
  // The first failed write takes precedence over the flush result, so the user part gives one
  // message at most.
  ReportFlushFailure(failure.ok() ? flushed : failure, report);
}

// Works on the user table alone, so a section name found just in the machine table writes nothing.
// The store is flushed in either case.
void CPreferences::SaveSection(CSettingsStore& user, const std::string& section,
                               const SettingsMessageSink& report) const {
  const SettingsResult failure = WriteUserSettings(*this, user, &section);
  const SettingsResult flushed = user.Flush();
  ReportFlushFailure(failure.ok() ? flushed : failure, report);
}

namespace {
// Each format has a child section here named by its id, such as "LinkDisplayFormats/12".
const char kFormatsSection[] = "LinkDisplayFormats";
// The keys of a format's item positions, in the order of its position arrays.
constexpr std::size_t kPositionCount = std::tuple_size_v<decltype(CStoredLinkTextFormat::link)>;
// The index ties a key to its place in the arrays for both load and save, so changing the order
// would make stored positions load into other places.
const char* const kLinkPositions[] = {"LinkAboveHead", "LinkAboveTail", "LinkAboveCentre",
                                      "LinkBelowHead", "LinkBelowTail", "LinkBelowCentre"};
const char* const kConnectorPositions[] = {"LinkConnectorAboveHead",   "LinkConnectorAboveTail",
                                           "LinkConnectorAboveCentre", "LinkConnectorBelowHead",
                                           "LinkConnectorBelowTail",   "LinkConnectorBelowCentre"};
// The name lists take their size from their entries. This stops the build when one of them, or the
// connector array, differs in length from the link array, as the loops below index all four with
// one counter.
static_assert(std::size(kLinkPositions) == kPositionCount && std::size(kConnectorPositions) == kPositionCount &&
              std::tuple_size_v<decltype(CStoredLinkTextFormat::connector)> == kPositionCount);

// A missing or unreadable number gives the fallback. No limits are applied, unlike in Apply.
int ReadInt(CSettingsStore& store, const std::string& section, const char* key, int fallback) {
  return ParseInt(store.ReadString(section, key)).value_or(fallback);
}
}  // namespace

// The formats come back in the order in which the store lists its child sections. One that is not
// a user format carries just its id and whether it is selected; its other members keep their
// initial values.
std::vector<CStoredLinkTextFormat> LoadLinkDisplayFormats(CSettingsStore& user) {
  std::vector<CStoredLinkTextFormat> formats;
  for (const std::string& name : user.ChildSections(kFormatsSection)) {
    const std::optional<int> id = ParseInt(name);
    if (!id) continue;  // not a format of ours
    // Uses the name as found, not the parsed number: a section called "07" is id 7, but its keys
    // are stored under "07".
    const std::string section = std::string(kFormatsSection) + "/" + name;
    CStoredLinkTextFormat f;
    f.id = *id;
    if (f.IsUserFormat()) {
      f.name = user.ReadString(section, "Name");
      for (std::size_t i = 0; i < kPositionCount; ++i) {
        f.link[i] = ReadInt(user, section, kLinkPositions[i], 0);
        // A missing connector position falls back to 5, a missing link position to 0. Saving
        // writes every position of a user format, so these serve for absent or unreadable keys.
        f.connector[i] = ReadInt(user, section, kConnectorPositions[i], 5);
      }
    }
    f.selected = ReadInt(user, section, "Selected", 0) != 0;
    formats.push_back(std::move(f));
  }
  return formats;
}

// Takes the list by value because it is sorted here; the caller's own order stays as it was.
// Unlike SaveSettings and SaveSection, this does not flush the store.
void SaveLinkDisplayFormats(CSettingsStore& user, std::vector<CStoredLinkTextFormat> formats) {
  // The loop below writes just the formats in the list, so without this a format deleted since the
  // last save would stay in the store and come back on the next load.
  user.RemoveSection(kFormatsSection);
  // Sorted by number, so 2 is written before 10. Equal ids keep their given order and share one
  // section, where the later format's values replace the earlier one's.
  std::stable_sort(formats.begin(), formats.end(),
                   [](const auto& a, const auto& b) { return a.id < b.id; });
  for (const CStoredLinkTextFormat& f : formats) {
    const std::string section = std::string(kFormatsSection) + "/" + FormatInt(f.id);
    if (f.IsUserFormat()) {
      user.Write(section, "Name", f.name);
      for (std::size_t i = 0; i < kPositionCount; ++i) {
        user.Write(section, kLinkPositions[i], FormatInt(f.link[i]));
        user.Write(section, kConnectorPositions[i], FormatInt(f.connector[i]));
      }
    }
    // Written for every format, as the load needs the section to exist to find the id at all, even
    // when nothing else is stored for it.
    user.Write(section, "Selected", f.selected ? "1" : "0");
  }
}
