#pragma once
// The program's three option sheets on the one settings object: "Options", "Default Options For
// New Files" and "Graphics Options". Each page copies the settings it shows into a working copy
// the first time it is shown; its controls change only that copy; OK copies back every page that
// was shown (a page never opened applies nothing) and Cancel drops everything. Nothing is written
// to the settings files here: the program saves the settings at exit.
#include <QDialog>
#include <QFrame>
#include <QString>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "model/preferences.h"
#include "platform/device_context.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class CKelvorDoc;
class CUpdateNotificationChecker;
class CUserPrompts;

// Runs the handler when the field gives the focus to another control; not when only its window
// goes inactive (under a message box, say), so a handler that asks something is not run twice.
void OnFocusLeft(QWidget* field, std::function<void()> handler);
// A typed number of an option page (a field declared with DeclareNumberField) offered to the
// model's rule of the setting (its message, empty when allowed): taken into the setting when
// allowed, refused otherwise, as is text that is no number of the field's kind; the refused text
// stays, selected. Nothing happens unless the text was typed since it was filled.
enum class ETypedSetting { Untouched, Taken, Refused };
ETypedSetting TakeTypedSetting(QLineEdit* edit, int& setting, const std::function<std::string(int)>& check);

// A colour shown as a framed block; follows every change at once.
class CColourSwatch : public QFrame {
public:
  explicit CColourSwatch(int id, QWidget* parent = nullptr);
  void SetColour(COLORREF colour);
  COLORREF Colour() const { return m_colour; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  COLORREF m_colour = 0;
};

// A page of an option sheet. m_work is the working copy: the whole settings object as it was
// when the page was first shown; a page applies only the settings it shows.
class CPreferencesPage : public QWidget {
public:
  explicit CPreferencesPage(const QString& caption, QWidget* parent = nullptr);
  QString Caption() const { return m_caption; }
  bool IsInitialised() const { return m_initialised; }
  // The first call copies the settings and fills the controls; later calls do nothing.
  void Initialise();
  // Copies the page's working copy into Preferences().
  virtual void OnApply() = 0;
  const CPreferences& Working() const { return m_work; }

protected:
  virtual void OnInitDialog() = 0;
  void showEvent(QShowEvent* event) override;
  // The prompts of the application; null without one (nothing is asked then).
  static CUserPrompts* Prompts();

  CPreferences m_work;

private:
  QString m_caption;
  bool m_initialised = false;
};

// A plain modal sheet: its pages in tabs, OK and Cancel (there is no Apply: OK is the only way
// to apply). The first page is shown when the sheet opens.
class CPreferencesSheet : public QDialog {
public:
  explicit CPreferencesSheet(const QString& caption, QWidget* parent = nullptr);
  void AddPage(CPreferencesPage* page);
  QTabWidget* Tabs() const { return m_tabs; }
  CPreferencesPage* Page(int index) const { return m_pages.at(std::size_t(index)); }
  // Takes the value of the field being edited, then applies every page that was shown.
  void accept() override;

private:
  QTabWidget* m_tabs;
  std::vector<CPreferencesPage*> m_pages;
};

// "TRANSYT Settings": the TRANSYT version, and each version's program and temporary folder.
class CPreferencesPageTransyt : public CPreferencesPage {
public:
  enum { IdV10 = 1208, IdV11 = 1209, IdV12 = 1211 };
  explicit CPreferencesPageTransyt(QWidget* parent = nullptr);
  void OnApply() override;
  // Where each version's controls are, by version (0, 1, 2).
  QRadioButton* VersionButton(int version) const { return m_version[std::size_t(version)]; }
  QLineEdit* ExeEdit(int version) const { return m_exe[std::size_t(version)]; }
  QPushButton* BrowseButton(int version) const { return m_browse[std::size_t(version)]; }
  QLineEdit* TempEdit(int version) const { return m_temp[std::size_t(version)]; }
  // "Browse...": starts in the folder and name of the settings, not of the edit.
  void OnBrowse(int version);

protected:
  void OnInitDialog() override;

private:
  void EnableControls();

  int m_nVersion = 2;
  std::array<std::string, 3> m_exePath, m_tempDir;
  std::array<QRadioButton*, 3> m_version{};
  std::array<QLineEdit*, 3> m_exe{}, m_temp{};
  std::array<QPushButton*, 3> m_browse{};
};

// "Current Program Settings": recovery folder, undo, update checks, start-up, mouse wheel and the
// TRANSYT initial timings.
class CPreferencesPageCurrentSettings : public CPreferencesPage {
public:
  enum {
    IdAutoSaveFolder = 1431,
    IdRunTransytAfterUndo = 1567,
    IdFrequency = 1605,
    IdBlankFile = 1611,
    IdWheelBackwards = 1646,
    IdWheelForwards = 1647,
    IdKeepInitialTimings = 1686
  };
  // checker: the application's update check, whose frequency and schedule OK sets; null keeps
  // them in the settings alone.
  explicit CPreferencesPageCurrentSettings(CUpdateNotificationChecker* checker, QWidget* parent = nullptr);
  void OnApply() override;

protected:
  void OnInitDialog() override;

private:
  CUpdateNotificationChecker* m_checker;
  int m_frequency = 0;
  QLineEdit* m_folder;
  QCheckBox* m_afterUndo;
  QComboBox* m_frequencyList;
  QCheckBox* m_blankFile;
  QRadioButton* m_backwards;
  QRadioButton* m_forwards;
  QCheckBox* m_keepTimings;
};

// "Default Network Parameters": sixteen whole numbers taken by networks made later, each judged
// by the rule the network has for it.
class CPreferencesPageNetworkDefaults : public CPreferencesPage {
public:
  enum { IdUseSpeeds = 1531, IdUseTimes = 1534, IdPCULength = 1555 };
  explicit CPreferencesPageNetworkDefaults(QWidget* parent = nullptr);
  void OnApply() override;

protected:
  void OnInitDialog() override;

private:
  std::vector<QLineEdit*> m_edits;  // in the order of the whole-number table
  QLineEdit* m_pcu;
  QRadioButton* m_speeds;
  QRadioButton* m_times;
};

// "Default Author Information".
class CPreferencesPageAuthorDefaults : public CPreferencesPage {
public:
  enum { IdAuthor = 1563, IdCompany = 1565, IdAddress = 1566 };
  explicit CPreferencesPageAuthorDefaults(QWidget* parent = nullptr);
  void OnApply() override;

protected:
  void OnInitDialog() override;

private:
  QLineEdit* m_author;
  QLineEdit* m_company;
  QPlainTextEdit* m_address;
};

// "Default Display Sizes": eight diagram sizes in millimetres, each judged by the model's own
// check when it was changed.
class CPreferencesPageGraphicalDefaults : public CPreferencesPage {
public:
  enum { IdNodeDiameter = 1557, IdLinkTextHeight = 1558 };
  explicit CPreferencesPageGraphicalDefaults(QWidget* parent = nullptr);
  void OnApply() override;

protected:
  void OnInitDialog() override;

private:
  void Fill();
  void OnEditLeft(std::size_t row);

  std::vector<QLineEdit*> m_edits;
};

// The colour rows of a graphics page.
struct CColourRow {
  const char* group;
  const char* label;
  int swatchId;
  int buttonId;
  int CPreferences::*colour;
  int showId = 0;  // a "Show" box on the row, when not 0
  unsigned char CPreferences::*show = nullptr;
};

// The pattern of both graphics pages: swatches with "Change...", a button that puts the page's
// colours back to the standard ones after a question, and OK copying the page's settings.
class CPreferencesColourPage : public CPreferencesPage {
public:
  static constexpr const char* kResetQuestion =
      "All these colours will be reset to the Kelvor standard colours.  Do you want to proceed ?";
  CPreferencesColourPage(const QString& caption, const std::vector<CColourRow>& rows, int resetId,
                         QWidget* parent = nullptr);
  void OnApply() override;
  // "Change...": the colour chooser on the row's colour; Cancel changes nothing.
  void OnChangeColour(std::size_t row);
  // "Use Kelvor Standard Colours": after Yes, the page's colours of a fresh settings object.
  void OnUseStandardColours();
  const std::vector<CColourRow>& Rows() const { return m_rows; }

protected:
  void OnInitDialog() override;
  // Shows the working copy in every control; pages add their own controls.
  virtual void Fill();
  // The grid of one group's rows, for the page's layout.
  QWidget* MakeGroup(const char* group);

  std::vector<CColourRow> m_rows;
  std::vector<CColourSwatch*> m_swatches;
  std::vector<QCheckBox*> m_shows;  // one per row, null where the row has none
  QPushButton* m_reset = nullptr;
};

// "Current Display Settings 1": stage and stage sequence views, TRANSYT graphs, line thicknesses.
class CPreferencesPageCurrentDisplaySettings : public CPreferencesColourPage {
public:
  enum { IdLinkThickness = 1568, IdLinkConnectorThickness = 1569, IdNodeThickness = 1576, IdReset = 1592 };
  explicit CPreferencesPageCurrentDisplaySettings(QWidget* parent = nullptr);
  void OnApply() override;

protected:
  void Fill() override;

private:
  void OnThicknessLeft(std::size_t row);
  std::vector<QLineEdit*> m_thickness;
};

// "Current Display Settings 2": the network diagram and its signal animation.
class CPreferencesPageCurrentNetworkColours : public CPreferencesColourPage {
public:
  enum { IdReset = 1591 };
  explicit CPreferencesPageCurrentNetworkColours(QWidget* parent = nullptr);
};

class CPreferencesPropertySheet : public CPreferencesSheet {
public:
  explicit CPreferencesPropertySheet(CUpdateNotificationChecker* checker, QWidget* parent = nullptr);
  CPreferencesPageTransyt* m_pageTransyt;
  CPreferencesPageCurrentSettings* m_pageCurrentSettings;
};

class CPreferencesDefaultsPropertySheet : public CPreferencesSheet {
public:
  explicit CPreferencesDefaultsPropertySheet(QWidget* parent = nullptr);
  CPreferencesPageNetworkDefaults* m_pageNetwork;
  CPreferencesPageAuthorDefaults* m_pageAuthor;
  CPreferencesPageGraphicalDefaults* m_pageGraphical;
};

class CPreferencesGraphicsPropertySheet : public CPreferencesSheet {
public:
  explicit CPreferencesGraphicsPropertySheet(QWidget* parent = nullptr);
  CPreferencesPageCurrentDisplaySettings* m_pageDisplay;
  CPreferencesPageCurrentNetworkColours* m_pageNetworkColours;
};

// The three File menu commands, run through the modal runner; each returns the sheet's result.
// Program Options: after OK with a document, the change notice of network data (hint 1), so the
// document is modified and its results out of date.
int RunProgramOptions(CKelvorDoc* doc, CUpdateNotificationChecker* checker, QWidget* parent);
// Default Options: the defaults reach only networks made later; nothing is refreshed.
int RunDefaultOptions(QWidget* parent);
// Graphics Options: whichever button closed it, with a document, the current flow group's
// validation goes out of date and every view redraws with hint 1; the document stays as it was.
int RunGraphicsOptions(CKelvorDoc* doc, QWidget* parent);
