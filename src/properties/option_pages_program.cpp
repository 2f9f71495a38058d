// The pages of the "Options" sheet: TRANSYT Settings and Current Program Settings.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "cards/update_notice.h"
#include "document/user_prompts.h"
#include "properties/option_sheets.h"
#include "properties/typed_fields.h"

namespace {

// A wrapped text given a fixed width of about that many characters and the height it needs
// there, so the sheet is sized to show it whole.
void FixWrappedSize(QLabel* label, int characters) {
  // Wrapping is switched on first because the height asked for below depends on it. With an
  // average character width of 7 pixels, 48 characters give a width of 336 pixels. The size is
  // fixed once, so the text and font must already be set when this is called.
  label->setWordWrap(true);
  const int width = label->fontMetrics().averageCharWidth() * characters;
  label->setFixedSize(width, label->heightForWidth(width));
}

QString Text(const std::string& s) { return QString::fromStdString(s); }

// Hands back the same widget with its own type, so a control can be created, numbered and stored
// in a single expression.
template <class W>
W* Named(W* widget, int id) {
  widget->setObjectName(QString::number(id));
  return widget;
}

// A label that ticks its check box when clicked, for check box texts too long for one line.
class CCheckBoxLabel : public QLabel {
public:
  // The check box is made first and only pointed to; this label does not own it.
  CCheckBoxLabel(const QString& text, QCheckBox* box) : QLabel(text), m_box(box) {
    FixWrappedSize(this, 44);
    setBuddy(box);
  }

protected:
  // click() emits clicked just as a click on the box itself would, so the page's handler updates
  // the working copy. setChecked would tick the box without that signal.
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && m_box->isEnabled()) m_box->click();
  }

private:
  QCheckBox* m_box;
};

// A check box with a wrapped text beside it.
QWidget* WrappedCheckBox(QCheckBox* box, const QString& text) {
  // The check box has no text of its own, so the accessible name carries the full sentence for
  // screen readers. The box is aligned to the top to stand beside the first of the wrapped lines.
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(box, 0, Qt::AlignTop);
  layout->addWidget(new CCheckBoxLabel(text, box), 1);
  box->setAccessibleName(text);
  return row;
}

QLabel* Note(const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text));
  FixWrappedSize(label, 48);
  return label;
}

}  // namespace

// TRANSYT Settings.

CPreferencesPageTransyt::CPreferencesPageTransyt(QWidget* parent)
    : CPreferencesPage(QStringLiteral("TRANSYT Settings"), parent) {
  struct Ids {
    int radio, exe, browse, temp;
    const char* title;
  };
  // The position in this table is the version number itself: 0, 1 and 2 are the values kept in
  // TranVersion, and they index the control and path arrays as well. Reordering the rows would
  // change the meaning of stored settings.
  static constexpr Ids ids[3] = {{1208, 1200, 1201, 1206, "TRANSYT V10 or previous"},
                                 {1209, 1202, 1203, 1207, "TRANSYT V11.x"},
                                 {1211, 1205, 1213, 1215, "TRANSYT V12.x"}};
  auto* layout = new QVBoxLayout(this);
  for (int v = 0; v < 3; ++v) {
    const std::size_t i = std::size_t(v);
    auto* box = new QGroupBox;
    auto* grid = new QGridLayout(box);
    // Each radio button has a different group box as parent, so Qt does not make the three
    // exclusive among themselves. EnableControls does that, by setting the check mark of every
    // button from m_nVersion.
    m_version[i] = Named(new QRadioButton(QString::fromUtf8(ids[v].title)), ids[v].radio);
    m_exe[i] = Named(new QLineEdit, ids[v].exe);
    m_browse[i] = Named(new QPushButton(QStringLiteral("Browse...")), ids[v].browse);
    m_temp[i] = Named(new QLineEdit, ids[v].temp);
    DeclareFreeTextField(m_exe[i], kelvor::CTextRule::Setting());
    DeclareFreeTextField(m_temp[i], kelvor::CTextRule::Setting());
    // Named with their version: the three boxes' captions are alike.
    SetFieldName(m_exe[i], QString::fromUtf8(ids[v].title) + QStringLiteral(" Executable File Location"));
    SetFieldName(m_temp[i], QString::fromUtf8(ids[v].title) + QStringLiteral(" Temporary Files Directory"));
    m_exe[i]->setMinimumWidth(320);
    grid->addWidget(m_version[i], 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("TRANSYT Executable file Location :\n(Directory and Filename)")), 1, 0);
    grid->addWidget(m_exe[i], 1, 1);
    grid->addWidget(m_browse[i], 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("TRANSYT Temporary Files Directory\n(Directory Only)")), 2, 0);
    grid->addWidget(m_temp[i], 2, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(box);

    connect(m_version[i], &QRadioButton::clicked, this, [this, v] {
      m_nVersion = v;
      EnableControls();
    });
    connect(m_browse[i], &QPushButton::clicked, this, [this, v] { OnBrowse(v); });
    // The path is taken when the focus leaves the field. The sheet's accept clears the focus
    // before it applies the pages, so a path still being edited is included.
    OnFocusLeft(m_exe[i], [this, i] { m_exePath[i] = FieldText(m_exe[i]); });
    OnFocusLeft(m_temp[i], [this, i] {
      std::string folder = FieldText(m_temp[i]);
      // The folder is kept with a closing slash: "C:/Temp" becomes "C:/Temp/", while "C:/Temp/" is
      // left alone, so passing through the field again adds nothing. An empty entry stays empty,
      // as a lone slash would mean the root folder.
      if (!folder.empty() && folder.back() != '/') folder += '/';
      m_tempDir[i] = folder;
      m_temp[i]->setText(Text(folder));
    });
  }
  layout->addStretch(1);
}

void CPreferencesPageTransyt::OnInitDialog() {
  m_nVersion = m_work.TranVersion;
  // Folder and file name are joined with nothing between them, so the folder must already end with
  // its separator. The setters called in OnApply take back this same joined form.
  m_exePath = {m_work.GetTranV10Dir() + m_work.GetTranV10ExeName(), m_work.GetTranV11Dir() + m_work.GetTranV11ExeName(),
               m_work.GetTranV12Dir() + m_work.GetTranV12ExeName()};
  m_tempDir = {m_work.GetTranV10TempDir(), m_work.GetTranV11TempDir(), m_work.GetTranV12TempDir()};
  for (std::size_t i = 0; i < 3; ++i) {
    m_exe[i]->setText(Text(m_exePath[i]));
    m_temp[i]->setText(Text(m_tempDir[i]));
  }
  EnableControls();
}

// Only the chosen version's controls are enabled; the others keep showing their text.
void CPreferencesPageTransyt::EnableControls() {
  // The radio buttons themselves are never disabled, so another version can always be chosen. A
  // stored number outside 0 to 2 matches no row and leaves the paths of all three disabled until
  // one is picked.
  for (int v = 0; v < 3; ++v) {
    const std::size_t i = std::size_t(v);
    const bool chosen = v == m_nVersion;
    m_version[i]->setChecked(chosen);
    m_exe[i]->setEnabled(chosen);
    m_browse[i]->setEnabled(chosen);
    m_temp[i]->setEnabled(chosen);
  }
}

// The file dialog opens at the folder and name in the stored preferences, not at text typed since
// the sheet was opened. Without a prompts object there is nobody to ask, and the button does
// nothing.
void CPreferencesPageTransyt::OnBrowse(int version) {
  CUserPrompts* prompts = Prompts();
  if (!prompts) return;
  const CPreferences& stored = Preferences();
  const std::string folders[3] = {stored.GetTranV10Dir(), stored.GetTranV11Dir(), stored.GetTranV12Dir()};
  const std::string names[3] = {stored.GetTranV10ExeName(), stored.GetTranV11ExeName(), stored.GetTranV12ExeName()};
  const std::size_t i = std::size_t(version);
  const auto chosen = prompts->AskOpenFileNameIn("Browse", "Executable Files (*.exe);;All Files (*)", ".exe",
                                                 folders[i], names[i]);
  if (!chosen) return;
  // Setting the text from code moves no focus and so runs no focus handler; the path therefore has
  // to be stored here as well as shown.
  m_exePath[i] = *chosen;
  m_exe[i]->setText(Text(*chosen));
}

// The paths of all three versions are stored, not just the chosen one's, so edits made before
// switching to another version are kept.
void CPreferencesPageTransyt::OnApply() {
  CPreferences& p = Preferences();
  p.SetTranV10ExecutablePath(m_exePath[0]);
  p.SetTranV11ExecutablePath(m_exePath[1]);
  p.SetTranV12ExecutablePath(m_exePath[2]);
  p.TranV10TempDir = m_tempDir[0];
  p.TranV11TempDir = m_tempDir[1];
  p.TranV12TempDir = m_tempDir[2];
  p.TranVersion = m_nVersion;
}

// Current Program Settings.

CPreferencesPageCurrentSettings::CPreferencesPageCurrentSettings(CUpdateNotificationChecker* checker, QWidget* parent)
    : CPreferencesPage(QStringLiteral("Current Program Settings"), parent), m_checker(checker) {
  m_folder = Named(new QLineEdit, IdAutoSaveFolder);
  DeclareFreeTextField(m_folder, kelvor::CTextRule::Setting());
  m_afterUndo = Named(new QCheckBox, IdRunTransytAfterUndo);
  m_frequencyList = Named(new QComboBox, IdFrequency);
  m_blankFile = Named(new QCheckBox(QStringLiteral("Create a blank network on startup")), IdBlankFile);
  // Both wheel buttons end up in the same group box, where Qt keeps them exclusive without further
  // code.
  m_backwards = Named(new QRadioButton(QStringLiteral("Mouse Wheel Backwards to Zoom In")), IdWheelBackwards);
  m_forwards = Named(new QRadioButton(QStringLiteral("Mouse Wheel Forwards to Zoom In")), IdWheelForwards);
  m_keepTimings = Named(new QCheckBox(QStringLiteral("Re-use TRANSYT Initial Timings")), IdKeepInitialTimings);
  const std::pair<const char*, int> frequencies[] = {
      {"Never (Manual Only)", kCheckNever}, {"Startup", kCheckAtStartup}, {"Daily", kCheckDaily},
      {"Weekly", kCheckWeekly},             {"Monthly", kCheckMonthly}};
  // The frequency code travels as item data, so the order and wording of the list can change
  // without touching the stored values.
  for (const auto& [text, code] : frequencies) m_frequencyList->addItem(QString::fromUtf8(text), code);

  // Constructing the layout with the box as its parent installs it there, which is why the pointer
  // is not kept: callers reach it through layout().
  auto group = [](const char* title) {
    auto* box = new QGroupBox(QString::fromUtf8(title));
    new QVBoxLayout(box);
    return box;
  };
  auto* recovery = group("Auto Recovery");
  auto* recoveryRow = new QHBoxLayout;
  recoveryRow->addWidget(new QLabel(QStringLiteral("File Location")));
  SetFieldName(m_folder, QStringLiteral("Auto Recovery File Location"));
  recoveryRow->addWidget(m_folder, 1);
  // layout() returns the base QLayout, which has no addLayout. The cast holds because the group
  // helper above always installs a QVBoxLayout.
  static_cast<QVBoxLayout*>(recovery->layout())->addLayout(recoveryRow);
  auto* undo = group("Undo / Redo");
  undo->layout()->addWidget(WrappedCheckBox(
      m_afterUndo, QStringLiteral("Using Undo and Redo will cause all TRANSYT Results data to be cleared.  Check this "
                                  "box if you would like TRANSYT Results to be automatically recalculated after using "
                                  "Undo or Redo.  This will result in a short delay for the Undo/Redo operation.")));
  auto* updates = group("Automatic Checking For Updates");
  updates->layout()->addWidget(m_frequencyList);
  auto* startup = group("Program Startup");
  startup->layout()->addWidget(m_blankFile);
  auto* wheel = group("Mouse Wheel");
  wheel->layout()->addWidget(m_backwards);
  wheel->layout()->addWidget(m_forwards);
  auto* initial = group("Initial Settings for TRANSYT Runs");
  initial->layout()->addWidget(
      Note("When running TRANSYT to optimise your signal times, the resultant optimised timings can sometimes be "
           "different if TRANSYT is not successfully converging to the best solution.  The particular optimised "
           "timings found will depend on the initial timings."));
  initial->layout()->addWidget(
      Note("Checking this box ensures consistency of results when running TRANSYT repeatedly, however if the "
           "TRANSYT optimiser is not converging successfully then this fact may be masked."));
  initial->layout()->addWidget(m_keepTimings);
  initial->layout()->addWidget(
      Note("Check this box to ensure that whenever TRANSYT is run it will use the same initial timings.  Also, "
           "whenever the Kelvor file is saved or the TRANSYT file is exported, the timings in the saved file will be "
           "the same initial timings."));

  auto* columns = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  left->addWidget(recovery);
  left->addWidget(undo);
  left->addWidget(updates);
  left->addWidget(startup);
  left->addStretch(1);
  right->addWidget(wheel);
  right->addWidget(initial);
  right->addStretch(1);
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);

  // From here on each control writes its own change into the working copy, except the frequency,
  // which has its own member because it may come from the checker.
  OnFocusLeft(m_folder, [this] { m_work.AutoSaveDirectory = FieldText(m_folder); });
  connect(m_afterUndo, &QCheckBox::clicked, this, [this](bool on) { m_work.RunTransytAfterUndo = on; });
  connect(m_blankFile, &QCheckBox::clicked, this, [this](bool on) { m_work.BlankFileOnStartUp = on; });
  connect(m_keepTimings, &QCheckBox::clicked, this, [this](bool on) { m_work.KeepTransytInitialSettings = on; });
  connect(m_backwards, &QRadioButton::clicked, this, [this] { m_work.IsMouseWheelZoomBackwards = 1; });
  connect(m_forwards, &QRadioButton::clicked, this, [this] { m_work.IsMouseWheelZoomBackwards = 0; });
  // The activated signal is sent only when the user picks an entry, so the setCurrentIndex in
  // OnInitDialog does not come back through here. The overload is named because some Qt versions
  // also have one that takes the text.
  connect(m_frequencyList, qOverload<int>(&QComboBox::activated), this,
          [this](int index) { m_frequency = m_frequencyList->itemData(index).toInt(); });
}

void CPreferencesPageCurrentSettings::OnInitDialog() {
  // The running checker's frequency takes precedence; the stored setting is used only when the
  // sheet was opened without a checker.
  m_frequency = m_checker ? m_checker->m_frequency : m_work.NotificationFrequency;
  m_folder->setText(Text(m_work.GetAutoSaveDirectory()));
  m_afterUndo->setChecked(m_work.RunTransytAfterUndo);
  m_blankFile->setChecked(m_work.BlankFileOnStartUp);
  m_keepTimings->setChecked(m_work.KeepTransytInitialSettings);
  m_backwards->setChecked(m_work.IsMouseWheelZoomBackwards);
  m_forwards->setChecked(!m_work.IsMouseWheelZoomBackwards);
  // A code that is not in the list gives index -1, so no entry is selected. m_frequency still
  // holds that code, and OnApply stores it again unless the user picks another.
  m_frequencyList->setCurrentIndex(m_frequencyList->findData(m_frequency));
}

// Only the settings shown on this page are copied, so what the TRANSYT page has applied just
// before is left alone.
void CPreferencesPageCurrentSettings::OnApply() {
  CPreferences& p = Preferences();
  p.AutoSaveDirectory = m_work.AutoSaveDirectory;
  p.RunTransytAfterUndo = m_work.RunTransytAfterUndo;
  p.BlankFileOnStartUp = m_work.BlankFileOnStartUp;
  p.IsMouseWheelZoomBackwards = m_work.IsMouseWheelZoomBackwards;
  p.KeepTransytInitialSettings = m_work.KeepTransytInitialSettings;
  // The next check is scheduled from now, changed frequency or not. The settings hold the
  // schedule too; they reach the settings file at exit with everything else.
  CUpdateNotificationChecker own;
  // Without a running checker a temporary one works out the schedule. It is gone when the method
  // ends, so its frequency and time last only through the two settings written below.
  CUpdateNotificationChecker& checker = m_checker ? *m_checker : own;
  // The frequency is set before scheduling so that the next check follows the new choice. The last
  // line dereferences the time, so it relies on ScheduleNextCheck having set one for whichever
  // frequency was chosen, manual checking included.
  checker.m_frequency = m_frequency;
  checker.ScheduleNextCheck();
  p.NotificationFrequency = checker.m_frequency;
  p.NextNotificationTime = FormatNotificationTime(*checker.m_nextCheckTime);
}
