#pragma once
// The program's property pages: the kit page with the program's document, and the one place
// where a typed value is read, compared with the model, offered to the model's setter inside
// an undo checkpoint, and committed or refused. A page describes each edit field once (a field
// def); it looks its object up on every call and keeps no model pointers.
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "document/change_hints.h"
#include "document/kelvor_doc.h"
#include "properties/property_kit.h"
#include "viewcore/field_text.h"

class QFormLayout;
class QLabel;

// A value of a field: a whole number, a decimal or a text (UTF-8).
using FieldValue = std::variant<int, double, std::string>;

// How a field's text becomes its value and its value is shown. A numeric field names the range
// its refusal of unreadable text gives (kelvor::CNumberRule); the model's setter still decides.
struct CFieldReading {
  enum class Kind { Int, Scaled, Double, Text, Combo };
  Kind kind = Kind::Int;
  int decimals = 0;  // Scaled: the value counts 10^-decimals units; Double: decimals shown
  kelvor::CNumberRule rule;
  kelvor::CTextRule textRule;

  static CFieldReading Int(double low, double high) { return {Kind::Int, 0, kelvor::CNumberRule::Whole(low, high), {}}; }
  // "2.30" read with 2 decimals is 230; 230 shows as "2.30". Places beyond the decimals are
  // rounded, as in every field that keeps fixed places.
  static CFieldReading Scaled(int decimals, double low, double high) {
    return {Kind::Scaled, decimals, kelvor::CNumberRule::Scaled(decimals, low, high), {}};
  }
  static CFieldReading Double(int decimals, double low, double high) {
    return {Kind::Double, decimals, kelvor::CNumberRule::Decimal(decimals, low, high), {}};
  }
  // A free text, of the length and lines the document holds for it.
  static CFieldReading Text(const kelvor::CTextRule& rule = {}) { return {Kind::Text, 0, {}, rule}; }
  // A kit combo: the entry's data, else the typed whole number.
  static CFieldReading Combo(double low, double high) {
    return {Kind::Combo, 0, kelvor::CNumberRule::Whole(low, high), {}};
  }
  // A field that may be left empty, standing for the value.
  CFieldReading EmptyMeans(int value) const {
    CFieldReading reading = *this;
    reading.rule = rule.EmptyMeans(value);
    return reading;
  }
  CFieldReading Cyclic() const {
    CFieldReading reading = *this;
    reading.rule = rule.Cyclic();
    return reading;
  }
  bool IsNumber() const { return kind != Kind::Text; }
};

// One edit field: where its value lives and how the model changes it.
struct CFieldDef {
  int id = 0;
  CFieldReading reading;
  // The model's present value; nullopt when the page has no object.
  std::function<std::optional<FieldValue>()> get;
  // The model's validating setter; a refusal throws (any std::exception) with the user's message.
  std::function<void(const FieldValue&)> set;
  std::string undoLabel;
  unsigned hint = HintNetworkData;
  // Whether the field may be edited now; empty: always.
  std::function<bool()> enabled;
};

class CKelvorPropertyPage : public CDmvPropertyPage {
  Q_OBJECT
public:
  CKelvorPropertyPage(int templateId, const QString& caption) : CDmvPropertyPage(templateId, caption) {}

  CKelvorDoc* GetDocument() const override;
  const CKelvorDoc* GetDocumentConst() const override { return GetDocument(); }

  // The standard form for every field with a def; any other id is accepted.
  bool ApplyControlValue(int controlId) override;
  // Loads every field with a def and sets its enabled state; pages with more controls add
  // theirs after calling this.
  void UpdateControls() override;

protected:
  void AddFieldDef(CFieldDef def) { m_fields.push_back(std::move(def)); }
  // The change notice of an edit (sent by no view, so this pane reloads too).
  void NotifyChange(unsigned hint) const;
  // A change that cannot be refused (check boxes, buttons): one checkpoint, the change, the
  // notice.
  void ApplyStep(const std::string& undoLabel, unsigned hint, const std::function<void()>& change);
  // A change the model may refuse: committed with its notice, or cancelled with the model's
  // message shown at once and the page reloaded. True when made.
  bool ApplyTransaction(const std::string& undoLabel, unsigned hint, const std::function<void()>& change);

  // Form building: a labelled row holding a kit field (its object name is the id).
  QFormLayout* Form();
  CKelvorEditCtrl* AddEditRow(int id, const QString& label, const QString& unit = {});
  CDmvMultiLineEditCtrl* AddMultiLineRow(int id, const QString& label);
  CDmvPropertyComboCtrl* AddComboRow(int id, const QString& label, const std::vector<std::pair<QString, int>>& entries);

  // A kit field's typed number as its declared rule reads it (typed_fields.h); nullopt with the
  // refusal pending, to be shown with the text selected, when the text is no such number.
  std::optional<int> ReadNumber(int controlId);
  std::optional<double> ReadDecimal(int controlId);

private:
  // The typed value; nullopt with the refusal pending when it is no number of the field's kind.
  std::optional<FieldValue> ReadField(const CFieldDef& def);
  // Declares the fields of the defs on their controls, once they exist.
  void DeclareFieldDefs();
  void ShowField(const CFieldDef& def, const FieldValue& value) const;

  std::vector<CFieldDef> m_fields;
  bool m_bDefsDeclared = false;
  QFormLayout* m_pForm = nullptr;
};

// The typed side of field defs for a page that shows one kind of object.
template <class Object>
class TKelvorObjectPage : public CKelvorPropertyPage {
public:
  using CKelvorPropertyPage::CKelvorPropertyPage;

  // The object the page shows, looked up in the document now; null when there is none.
  virtual Object* FindObject() const = 0;

protected:
  template <class V>
  void AddField(int id, CFieldReading reading, std::function<V(const Object&)> get,
                std::function<void(Object&, V)> set, std::string undoLabel, unsigned hint = HintNetworkData,
                std::function<bool(const Object&)> enabled = {}) {
    CFieldDef def;
    def.id = id;
    def.reading = reading;
    def.get = [this, get]() -> std::optional<FieldValue> {
      const Object* object = FindObject();
      if (!object) return std::nullopt;
      return FieldValue(get(*object));
    };
    def.set = [this, set](const FieldValue& value) {
      if (Object* object = FindObject()) set(*object, std::get<V>(value));
    };
    def.undoLabel = std::move(undoLabel);
    def.hint = hint;
    if (enabled)
      def.enabled = [this, enabled] {
        const Object* object = FindObject();
        return object && enabled(*object);
      };
    AddFieldDef(std::move(def));
  }

  void ApplyObjectStep(const std::string& undoLabel, unsigned hint, const std::function<void(Object&)>& change) {
    Object* object = FindObject();
    if (!object) return;
    ApplyStep(undoLabel, hint, [&] { change(*object); });
  }
  bool ApplyObjectTransaction(const std::string& undoLabel, unsigned hint, const std::function<void(Object&)>& change) {
    Object* object = FindObject();
    if (!object) return false;
    return ApplyTransaction(undoLabel, hint, [&] { change(*object); });
  }
};
