#pragma once
// The pages of the link properties sheet. Every page steps through the links by number (Prev
// and Next at its top, wrapping round) and carries the selected link's number (1019), which
// renumbers the link. The Link page holds the link's own data, its node and control type with
// the dialogs that change them, and the display order of the links sharing its stop line; the
// Weights and Queue Limits pages hold per-link TRANSYT values. Each page looks the selected
// link up on every call and keeps only numbers.
#include "model/master_link.h"
#include "properties/kelvor_property_page.h"

class QAbstractButton;
class QBoxLayout;
class QLineEdit;
class QListWidget;
class QPushButton;

// The base of the seven link pages: the stepping buttons and the link number field.
class CLinkPropertyPage : public TKelvorObjectPage<CKelvorLink> {
  Q_OBJECT
public:
  enum { IdLinkNumber = 1019, IdNext = 1104, IdPrevious = 1105, IdPreviousBelow = 1106, IdNextBelow = 1107 };
  // Pages with step buttons below too: Link, Flow Group Data and Give-way.
  CLinkPropertyPage(int templateId, const QString& caption, bool stepButtonsBelow = false);

  CKelvorLink* FindObject() const override;
  // The link number: a typed minus sign is dropped (-12 means 12); the standard form otherwise.
  bool ApplyControlValue(int controlId) override;

  // The link with the next lower (higher) number becomes the selected link, wrapping round;
  // the link selection notice goes out even when that is the same link.
  void OnPrevious() { Step(false); }
  void OnNext() { Step(true); }

  // A field wide enough for that many digits.
  static void SetFieldDigits(QWidget* edit, int digits);

protected:
  // The stepping buttons and the link number, then the page's own rows (BuildPageControls),
  // then the step buttons below where the page has them.
  void BuildControls() final;
  virtual void BuildPageControls() {}
  // The page's column: rows added with AddEditRow go into its form; AddBelow puts a widget or
  // a layout under the form.
  void AddBelow(QWidget* widget);
  void AddBelow(QLayout* layout);
  // A value typed in the focused field is committed before a button acts; false when it is
  // refused (the button then does nothing).
  bool CommitFocusedField() { return OnKillActive(); }
  CMasterLink* FindMasterLink() const;
  // The id of the document's current flow group (0 without a document).
  int CurrentFlowGroupId() const;

  // A field of data the link's stop line may lack (flare, give-way or signal data, found by
  // find): nothing is loaded or applied while it is absent.
  template <class Data, class V>
  void AddDataField(int id, CFieldReading reading, std::function<Data*(CKelvorLink&)> find,
                    std::function<V(const Data&)> get, std::function<void(Data&, V)> set, std::string undoLabel,
                    unsigned hint = HintNetworkData, std::function<bool(const CKelvorLink&)> enabled = {}) {
    CFieldDef def;
    def.id = id;
    def.reading = reading;
    def.get = [this, find, get]() -> std::optional<FieldValue> {
      CKelvorLink* link = FindObject();
      const Data* data = link ? find(*link) : nullptr;
      if (!data) return std::nullopt;
      return FieldValue(get(*data));
    };
    def.set = [this, find, set](const FieldValue& value) {
      CKelvorLink* link = FindObject();
      if (Data* data = link ? find(*link) : nullptr) set(*data, std::get<V>(value));
    };
    def.undoLabel = std::move(undoLabel);
    def.hint = hint;
    if (enabled)
      def.enabled = [this, enabled] {
        const CKelvorLink* link = FindObject();
        return link && enabled(*link);
      };
    AddFieldDef(std::move(def));
  }

private:
  void Step(bool forward);
  QBoxLayout* StepButtons(int previousId, int nextId);
  QBoxLayout* Column();

  bool m_bStepButtonsBelow;
};

// "Link": number, length, saturation flow, three flags, controlling node, control type, the
// shared links' display order and the description.
class CLinkPropertyPageLink : public CLinkPropertyPage {
  Q_OBJECT
public:
  static constexpr int kTemplateId = 141;
  enum {
    IdLength = 1018,
    IdSaturationFlow = 1020,
    IdSharedLinks = 1025,
    IdNode = 1026,
    IdControlType = 1028,
    IdControlTypeChange = 1036,
    IdFlared = 1038,
    IdNodeChange = 1041,
    IdIgnoreDelay = 1111,
    IdPedestrian = 1113,
    IdExcludeNoGreen = 1115,
    IdUp = 1127,
    IdDown = 1128,
    IdDescription = 1520,
  };
  CLinkPropertyPageLink();
  void UpdateControls() override;

  // The control type's text: "Bottleneck", "Signal controlled", ...; empty for any other type.
  static QString ControlTypeText(int type);

  void OnIgnoreDelayClicked(bool checked);
  void OnPedestrianClicked(bool checked);
  void OnExcludeNoGreenClicked(bool checked);
  // "Change..." of the controlling node and of the control type: the dialog inside one
  // pending undo step, committed after OK, dropped otherwise.
  void OnChangeNode();
  void OnChangeControlType();
  // Up and Down: the selected entry of the shared links moves one place, staying selected.
  void OnUp() { MoveSharedLink(-1); }
  void OnDown() { MoveSharedLink(1); }
  // The entry of the shared links kept selected across reloads; -1 for none.
  int GetSharedLinksSelection() const { return m_nSharedSelection; }

protected:
  void BuildPageControls() override;

private:
  void FillSharedLinks(const CKelvorLink& link, bool followSelection);
  void ApplyEnableRules();
  void MoveSharedLink(int step);

  QAbstractButton* m_pIgnoreDelay = nullptr;
  QAbstractButton* m_pPedestrian = nullptr;
  QAbstractButton* m_pExcludeNoGreen = nullptr;
  QLineEdit* m_pNode = nullptr;
  QLineEdit* m_pControlType = nullptr;
  QWidget* m_pFlared = nullptr;
  QPushButton* m_pNodeChange = nullptr;
  QPushButton* m_pControlTypeChange = nullptr;
  QListWidget* m_pSharedLinks = nullptr;
  QPushButton* m_pUp = nullptr;
  QPushButton* m_pDown = nullptr;
  int m_nSharedSelection = -1;
  // The number of the link the page showed at its last reload; -1 before the first.
  int m_nShownLinkNumber = -1;
};

// "Weights": delay weight, stop weight and platoon dispersion factor.
class CLinkPropertyPageWeights : public CLinkPropertyPage {
  Q_OBJECT
public:
  static constexpr int kTemplateId = 142;
  enum { IdDelayWeight = 1021, IdStopWeight = 1022, IdDispersionFactor = 1023 };
  CLinkPropertyPageWeights();

protected:
  void BuildPageControls() override;
};

// "Queue Limits": queue stacking capacity and excess queue weight.
class CLinkPropertyPageQueueLimits : public CLinkPropertyPage {
  Q_OBJECT
public:
  static constexpr int kTemplateId = 143;
  enum { IdQueueLimit = 1027, IdQueuePenalty = 1029 };
  CLinkPropertyPageQueueLimits();

protected:
  void BuildPageControls() override;
};
