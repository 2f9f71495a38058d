#pragma once
// "Manage Text Display Formats": the program's link text display formats, changed as the user
// acts (there is no Cancel). The built-in formats can be looked at and copied; the user's own
// can be renamed, changed and deleted. The eight lists stand where their items are written:
// three above and three below a link, one above and one below a connector.
#include <QDialog>
#include <array>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class CLinkTextDisplayFormat;
class CLinkTextDisplayFormats;

class CDlgManageLinkTextDisplayFormats : public QDialog {
  Q_OBJECT
public:
  enum {
    IdAboveTail = 1070,
    IdAboveCentre = 1072,
    IdAboveHead = 1073,
    IdBelowTail = 1074,
    IdBelowCentre = 1075,
    IdBelowHead = 1076,
    IdConnectorAbove = 1079,
    IdConnectorBelow = 1083,
    IdFormats = 1096,
    IdAddNew = 1097,
    IdDelete = 1098,
    IdName = 1099,
    IdCopy = 1101,
  };
  // selectedId: the format shown first (the diagram's present one), or -1 for none.
  CDlgManageLinkTextDisplayFormats(CLinkTextDisplayFormats& formats, int selectedId, QWidget* parent = nullptr);

  int GetSelectedId() const { return m_nSelectedId; }
  QListWidget* FormatList() const { return m_pFormats; }

  void OnAddNew();
  void OnCopy();
  void OnDelete();

private:
  CLinkTextDisplayFormat* Selected() const;
  // The list of formats filled again, the selected one selected; then the format shown.
  void Refresh();
  void FillFormatList();
  void ShowSelectedFormat();
  void OnFormatChosen(int row);
  void OnNameEdited(const QString& name);
  // A list of the link items (connector: false) at a place: its item replaced by the kind chosen.
  void OnItemChosen(int place, bool connector, int kind);

  CLinkTextDisplayFormats& m_formats;
  int m_nSelectedId;
  QListWidget* m_pFormats = nullptr;
  QPushButton* m_pAddNew = nullptr;
  QPushButton* m_pDelete = nullptr;
  QPushButton* m_pCopy = nullptr;
  QLineEdit* m_pName = nullptr;
  std::array<QComboBox*, 6> m_linkLists{};       // by link position
  std::array<QComboBox*, 2> m_connectorLists{};  // above and below the connector's centre
};
