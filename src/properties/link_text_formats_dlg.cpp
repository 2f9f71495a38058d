/*
 * Edits a set of link text display formats in place, through a list, a name field and eight combo
 * boxes. The constructor builds the controls and ends with a first Refresh. From then on the id of
 * the selected format is the state the handlers share, and the format itself is looked up again
 * whenever it is needed. Adding, copying and deleting change the set, move the id and refresh
 * everything, while renaming refills only the list. Names and items are changed only when the id
 * counts as a user format's.
 */
#include "properties/link_text_formats_dlg.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/link_text_formats.h"
#include "properties/typed_fields.h"

namespace {

// The picture between the lists: a link's line with its direction of travel (tail on the
// left, head on the right), or a connector's curve from one stop line to the next link.
class CPlacePicture : public QWidget {
public:
  CPlacePicture(bool connector, QWidget* parent) : QWidget(parent), m_bConnector(connector) {
    // The height follows the font, one text line plus 14 pixels, so the captions under the link's
    // line keep their room in larger fonts.
    setMinimumHeight(fontMetrics().height() + 14);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(QPalette::WindowText);
    const int y = height() / 2;
    const int left = 8, right = width() - 8;
    painter.setPen(QPen(ink, 2));
    if (m_bConnector) {
      // An S-shaped curve: at 200 by 30 pixels y is 15, and it runs from (8, 19) to (186, 11) with
      // control points at x 100, one 10 above and one 10 below the middle.
      QPainterPath curve(QPointF(left, y + 4));
      curve.cubicTo(QPointF((left + right) / 2.0, y - 10), QPointF((left + right) / 2.0, y + 10), QPointF(right - 6, y - 4));
      painter.setPen(QPen(ink, 2, Qt::DashLine));
      painter.drawPath(curve);
      return;
    }
    // The line stops 8 pixels short of the tip, inside the 12-pixel head, so its thick end does
    // not show beyond the point.
    painter.drawLine(left, y, right - 8, y);
    painter.setBrush(ink);
    const QPointF head[] = {QPointF(right, y), QPointF(right - 12, y - 5), QPointF(right - 12, y + 5)};
    painter.drawPolygon(head, 3);
    painter.setPen(ink);
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    painter.setFont(small);
    const QRect band(left, y + 3, right - left, height() - y - 3);
    painter.drawText(band, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("tail"));
    painter.drawText(band.adjusted(0, 0, -16, 0), Qt::AlignRight | Qt::AlignTop, QStringLiteral("head"));
  }

private:
  bool m_bConnector;
};

// Fills a combo box with the kinds that Item::Create can make. Each entry carries its kind as data
// because a kind that yields no item gets no row: if kind 3 gave none, kind 4 would stand in row
// 3. Readers must therefore go through the data, not the row.
template <class Item>
QComboBox* MakeKindList(QWidget* parent, int id, int kindCount) {
  auto* list = new QComboBox(parent);
  list->setObjectName(QString::number(id));
  list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  list->setMinimumContentsLength(18);
  for (int kind = 0; kind < kindCount; ++kind)
    if (auto item = Item::Create(kind)) list->addItem(QString::fromStdString(item->GetLongTitle()), kind);
  // The titles are long: the open list is as wide as the longest, whatever the field's width.
  list->view()->setMinimumWidth(list->view()->sizeHintForColumn(0) + list->view()->verticalScrollBar()->sizeHint().width() + 8);
  // The closed field may cut a long title short, so the tooltip repeats the chosen one in full.
  QObject::connect(list, &QComboBox::currentTextChanged, list, [list](const QString& text) { list->setToolTip(text); });
  return list;
}

}  // namespace

namespace {
const CTextFieldDialog kLinkTextFormatTexts(typeid(CDlgManageLinkTextDisplayFormats), "Manage Link Text Formats");
}  // namespace

// The set is held by reference and must outlive the dialog. An id that names no format is allowed:
// the fields then stand empty and disabled until a row is chosen.
CDlgManageLinkTextDisplayFormats::CDlgManageLinkTextDisplayFormats(CLinkTextDisplayFormats& formats, int selectedId,
                                                                   QWidget* parent)
    : QDialog(parent), m_formats(formats), m_nSelectedId(selectedId) {
  setWindowTitle(QStringLiteral("Manage Text Display Formats"));
  auto* layout = new QVBoxLayout(this);

  // The formats with their buttons, and the name of the one selected.
  auto* top = new QHBoxLayout;
  m_pFormats = new QListWidget(this);
  m_pFormats->setObjectName(QString::number(IdFormats));
  m_pFormats->setMinimumHeight(fontMetrics().height() * 8);
  connect(m_pFormats, &QListWidget::currentRowChanged, this, [this](int row) { OnFormatChosen(row); });
  top->addWidget(m_pFormats, 1);
  auto* side = new QVBoxLayout;
  const auto button = [this, side](int id, const QString& text, void (CDlgManageLinkTextDisplayFormats::*act)()) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::number(id));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // Add New or Delete.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, act);
    side->addWidget(b);
    return b;
  };
  m_pAddNew = button(IdAddNew, QStringLiteral("Add New"), &CDlgManageLinkTextDisplayFormats::OnAddNew);
  m_pDelete = button(IdDelete, QStringLiteral("Delete"), &CDlgManageLinkTextDisplayFormats::OnDelete);
  m_pCopy = button(IdCopy, QStringLiteral("Copy"), &CDlgManageLinkTextDisplayFormats::OnCopy);
  side->addStretch(1);
  top->addLayout(side);
  layout->addLayout(top);
  auto* name = new QHBoxLayout;
  auto* nameCaption = new QLabel(QStringLiteral("Name"), this);
  name->addWidget(nameCaption);
  m_pName = new QLineEdit(this);
  nameCaption->setBuddy(m_pName);
  m_pName->setObjectName(QString::number(IdName));
  DeclareFreeTextField(m_pName, kelvor::CTextRule::Setting());
  // textEdited comes from the user's typing only, so filling the field from the program is not
  // taken for a rename.
  connect(m_pName, &QLineEdit::textEdited, this, [this] { OnNameEdited(QString::fromStdString(FieldText(m_pName))); });
  name->addWidget(m_pName, 1);
  layout->addLayout(name);

  // Three lists above the link's line and three below, at its tail, centre and head.
  auto* linkBox = new QGroupBox(QStringLiteral("Link Display Format"), this);
  auto* linkGrid = new QGridLayout(linkBox);
  // The order is that of the place numbers, because the loop index serves both as the index here
  // and as the position handed to OnItemChosen.
  const int linkIds[] = {IdAboveTail, IdAboveCentre, IdAboveHead, IdBelowTail, IdBelowCentre, IdBelowHead};
  for (int place = 0; place < kInfoPositionCount; ++place) {
    QComboBox* list = MakeKindList<CLinkInfo>(linkBox, linkIds[place], CLinkInfo::kTypeCount);
    // activated is sent for the user's choice but not for setCurrentIndex, so showing a format
    // never writes back to it.
    connect(list, &QComboBox::activated, this,
            [this, place, list](int index) { OnItemChosen(place, false, list->itemData(index).toInt()); });
    m_linkLists[std::size_t(place)] = list;
    // Places 0 to 2 go in row 0 and 3 to 5 in row 2, leaving row 1 for the picture; place 4 lands
    // in row 2, column 1.
    linkGrid->addWidget(list, place < 3 ? 0 : 2, place % 3);
  }
  linkGrid->addWidget(new CPlacePicture(false, linkBox), 1, 0, 1, 3);
  layout->addWidget(linkBox);

  // One list above the connector's centre and one below.
  auto* connectorBox = new QGroupBox(QStringLiteral("Link Connector Display Format"), this);
  auto* connectorGrid = new QGridLayout(connectorBox);
  const int connectorIds[] = {IdConnectorAbove, IdConnectorBelow};
  // Connectors use the same position numbers as links, but just the two centre ones.
  // ShowSelectedFormat relies on this order: list 0 is above, list 1 below.
  const int connectorPlaces[] = {InfoAboveCentre, InfoBelowCentre};
  for (int i = 0; i < 2; ++i) {
    QComboBox* list = MakeKindList<CLinkConnectorInfo>(connectorBox, connectorIds[i], CLinkConnectorInfo::kTypeCount);
    const int place = connectorPlaces[i];
    connect(list, &QComboBox::activated, this,
            [this, place, list](int index) { OnItemChosen(place, true, list->itemData(index).toInt()); });
    m_connectorLists[std::size_t(i)] = list;
    connectorGrid->addWidget(list, i == 0 ? 0 : 2, 1);
  }
  connectorGrid->addWidget(new CPlacePicture(true, connectorBox), 1, 0, 1, 3);
  connectorGrid->setColumnStretch(0, 1);
  connectorGrid->setColumnStretch(2, 1);
  layout->addWidget(connectorBox);

  // One OK and no Cancel: every change is made as it happens.
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  Refresh();
}

// Looked up by id at each use, so no pointer is left over after a deletion. The result can be
// null, and the callers test for it.
CLinkTextDisplayFormat* CDlgManageLinkTextDisplayFormats::Selected() const { return m_formats.FindFormat(m_nSelectedId); }

void CDlgManageLinkTextDisplayFormats::Refresh() {
  FillFormatList();
  ShowSelectedFormat();
}

void CDlgManageLinkTextDisplayFormats::FillFormatList() {
  // Unblocked, refilling would send currentRowChanged and run OnFormatChosen halfway through,
  // which would also rewrite the name field under the user's typing.
  const QSignalBlocker blocker(m_pFormats);
  m_pFormats->clear();
  for (const auto& [id, format] : m_formats.Formats()) {
    auto* item = new QListWidgetItem(QString::fromStdString(format->GetName()), m_pFormats);
    item->setData(Qt::UserRole, id);
    if (id == m_nSelectedId) m_pFormats->setCurrentItem(item);
  }
}

void CDlgManageLinkTextDisplayFormats::ShowSelectedFormat() {
  const CLinkTextDisplayFormat* format = Selected();
  SetFieldText(m_pName, format ? format->GetName() : std::string());
  // findData gives -1 for a kind that has no entry, and so for the -1 passed when there is no
  // format; index -1 leaves the list blank.
  const auto show = [](QComboBox* list, int kind) { list->setCurrentIndex(list->findData(kind)); };
  for (int place = 0; place < kInfoPositionCount; ++place)
    show(m_linkLists[std::size_t(place)], format ? format->GetLinkInfoDisplay().GetInfoType(place) : -1);
  show(m_connectorLists[0], format ? format->GetLinkConnectorInfoDisplay().GetInfoType(InfoAboveCentre) : -1);
  show(m_connectorLists[1], format ? format->GetLinkConnectorInfoDisplay().GetInfoType(InfoBelowCentre) : -1);

  // The built-in formats are looked at and copied, never changed.
  const bool user = format && CLinkTextDisplayFormats::IsUserFormatId(format->GetId());
  m_pDelete->setEnabled(user);
  m_pCopy->setEnabled(format != nullptr);
  m_pName->setEnabled(user);
  for (QComboBox* list : m_linkLists) list->setEnabled(user);
  for (QComboBox* list : m_connectorLists) list->setEnabled(user);
}

void CDlgManageLinkTextDisplayFormats::OnFormatChosen(int row) {
  QListWidgetItem* item = row >= 0 ? m_pFormats->item(row) : nullptr;
  // Row -1 means that the list has no current row; the selected id is then kept as it was.
  if (!item) return;
  m_nSelectedId = item->data(Qt::UserRole).toInt();
  ShowSelectedFormat();
}

void CDlgManageLinkTextDisplayFormats::OnAddNew() {
  CLinkTextDisplayFormat* format = m_formats.AddNewFormat();
  if (!format) return;
  format->SetName("(Name)");
  m_nSelectedId = format->GetId();
  Refresh();
}

void CDlgManageLinkTextDisplayFormats::OnCopy() {
  const CLinkTextDisplayFormat* source = Selected();
  if (!source) return;
  // The name is built before the set is changed. Any format can be the source, built-in ones too,
  // and copying a copy stacks the prefix: "Copy of Copy of X".
  const std::string name = "Copy of " + source->GetName();
  CLinkTextDisplayFormat* copy = m_formats.CopyFormat(source->GetId());
  if (!copy) return;
  copy->SetName(name);
  m_nSelectedId = copy->GetId();
  Refresh();
}

void CDlgManageLinkTextDisplayFormats::OnDelete() {
  const CLinkTextDisplayFormat* format = Selected();
  if (!format || !CLinkTextDisplayFormats::IsUserFormatId(format->GetId())) return;
  // The format listed just before the deleted one becomes the selected one.
  const auto& all = m_formats.Formats();
  auto it = all.find(format->GetId());
  // The neighbour is read before the deletion, which invalidates the iterator. With ids 1, 2 and
  // 5, deleting 5 selects 2; deleting the first one listed gives -1, so nothing is selected.
  const int before = it != all.begin() ? std::prev(it)->first : -1;
  m_formats.DeleteFormat(format->GetId());
  m_nSelectedId = before;
  Refresh();
}

void CDlgManageLinkTextDisplayFormats::OnNameEdited(const QString& name) {
  CLinkTextDisplayFormat* format = Selected();
  if (!format || !CLinkTextDisplayFormats::IsUserFormatId(format->GetId())) return;
  format->SetName(name.toStdString());
  // Only the list is refilled. A full Refresh would set the name field again at every keystroke.
  FillFormatList();
}

void CDlgManageLinkTextDisplayFormats::OnItemChosen(int place, bool connector, int kind) {
  CLinkTextDisplayFormat* format = Selected();
  if (!format || !CLinkTextDisplayFormats::IsUserFormatId(format->GetId())) return;
  // No refresh is needed, since the combo box already shows the choice.
  if (connector) format->GetLinkConnectorInfoDisplay().SetInfo(place, kind);
  else format->GetLinkInfoDisplay().SetInfo(place, kind);
}
