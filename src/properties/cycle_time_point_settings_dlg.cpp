/*
 * Shows the summary of one graph point as a two-column list and asks a yes or no question about
 * it. SetCombination fills the list with plain lines, and the delegate expands the tabs in them
 * when it paints. The dialog changes no network itself: the answer is only its result code, for
 * the caller to act on.
 */
#include "properties/cycle_time_point_settings_dlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextOption>
#include <QVBoxLayout>

#include "model/cycle_time_opt_combinations.h"

namespace {

// Draws a list line with its tabs at one tab stop, so that the values line up in a column.
class CTabStopDelegate : public QStyledItemDelegate {
public:
  CTabStopDelegate(qreal tabStop, QObject* parent) : QStyledItemDelegate(parent), m_tabStop(tabStop) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    const QString text = item.text;
    // The style draws background, selection and focus from an item without text; the text kept
    // above is then drawn here, because the tab stop is set through QTextOption.
    item.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget).adjusted(2, 0, -2, 0);
    QTextOption layout(Qt::AlignLeft | Qt::AlignVCenter);
    layout.setTabStopDistance(m_tabStop);
    layout.setWrapMode(QTextOption::NoWrap);
    // The view uses the same painter for other lines, so the changed pen must not leak into them.
    painter->save();
    painter->setPen(item.palette.color(item.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(area, text, layout);
    painter->restore();
  }

private:
  qreal m_tabStop;
};

}  // namespace

CDlgCycleTimePointSettings::CDlgCycleTimePointSettings(QWidget* parent) : QDialog(parent), m_pList(new QListWidget) {
  setWindowTitle(QStringLiteral("Cycle Time and Node Details"));
  auto* layout = new QVBoxLayout(this);
  auto* question = new QLabel(QString::fromUtf8(kQuestion));
  question->setWordWrap(true);
  layout->addWidget(question);
  m_pList->setObjectName(QString::number(IdList));
  // One tab stop at 70 dialog units (a dialog unit is a quarter of the average character).
  const qreal tabStop = fontMetrics().averageCharWidth() * 70.0 / 4.0;
  // A character 7 pixels wide puts the stop at 122.5 pixels. The view does not take ownership of a
  // delegate; the list as parent deletes it.
  m_pList->setItemDelegate(new CTabStopDelegate(tabStop, m_pList));
  m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pList->setMinimumSize(fontMetrics().averageCharWidth() * 48, fontMetrics().height() * 18);
  // The list was made without a parent; adding it to the dialog's layout hands it to the dialog.
  layout->addWidget(m_pList, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No);
  buttons->button(QDialogButtonBox::Yes)->setObjectName(QString::number(IdYes));
  buttons->button(QDialogButtonBox::No)->setObjectName(QString::number(IdNo));
  connect(buttons->button(QDialogButtonBox::Yes), &QPushButton::clicked, this, &QDialog::accept);
  connect(buttons->button(QDialogButtonBox::No), &QPushButton::clicked, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void CDlgCycleTimePointSettings::SetCombination(const CCycleTimeOptCombination* combination) {
  m_pList->clear();
  if (!combination) return;
  for (const std::string& line : combination->GetSummaryLines()) m_pList->addItem(QString::fromStdString(line));
}
