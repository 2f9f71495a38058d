// Every fragment options form in the report builder's right-hand pane as the user meets it: at the
// window's own size (720 x 560) every control of every form lies wholly inside the pane, and in a
// window made smaller every control can still be scrolled into view (never cut off for good).
// Each form's picture and a contact sheet of all of them are kept for the reviewer.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>

#include "report_builder_test_support.h"

namespace {

// Every kind the builder offers, in its list's order.
const char* const kKinds[] = {"Network Diagram",
                              "Stage Sequence Diagram",
                              "Stages Diagram",
                              "Stage Timings Diagram",
                              "Intergreen Table",
                              "Phase Intergreen Table",
                              "Phase Intergreen Converter Link Map",
                              "Time Distance Diagram",
                              "TRANSYT Cards",
                              "PRT File",
                              "TRANSYT Node Results Summary",
                              "TRANSYT Link Results Summary",
                              "TRANSYT Results Summary",
                              "Flow Profile Graphs",
                              "Uniform Queue Graphs",
                              "PI/Offset Graphs",
                              "Header",
                              "Footer"};
constexpr int kKindCount = int(std::size(kKinds));

// The controls a user reads or works on: buttons, lists, edits, captions with text, group boxes.
std::vector<QWidget*> Controls(QWidget* form) {
  std::vector<QWidget*> controls;
  for (QWidget* w : form->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(form)) continue;
    const auto* label = qobject_cast<QLabel*>(w);
    const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                         qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QGroupBox*>(w) ||
                         (label && !label->text().isEmpty()) ||
                         (qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget()));
    if (control) controls.push_back(w);
  }
  return controls;
}

// The part of the widget that shows inside `top`: its rectangle cut by every widget around it.
QRect ShownPart(QWidget* w, QWidget* top) {
  QRect r = w->rect();
  for (QWidget* at = w; at != top && at->parentWidget(); at = at->parentWidget()) {
    r = r.translated(at->pos()) & at->parentWidget()->rect();
    if (r.isEmpty()) return {};
  }
  return r;
}

// Whether the control was given less room than it needs to show itself whole (a caption cut).
bool Squeezed(QWidget* w) {
  const QSize need = w->minimumSizeHint();
  return w->width() < need.width() || (!w->hasHeightForWidth() && w->height() < need.height());
}

// Whether the control shows whole inside the frame once its form is scrolled to it (a control
// larger than the pane shows as much of itself as the pane holds). The scroll bars are moved as
// a user moves them: QScrollArea::ensureWidgetVisible would only bring an edit's caret in view.
bool ScrollsIntoView(QWidget* w, QScrollArea* scroll, QWidget* frame) {
  if (ShownPart(w, frame).size() == w->size()) return true;
  if (!scroll || !scroll->isAncestorOf(w)) return false;
  const QRect r(w->mapTo(scroll->widget(), QPoint(0, 0)), w->size());
  const QSize view = scroll->viewport()->size();
  scroll->horizontalScrollBar()->setValue(r.width() >= view.width() ? r.left() : r.right() + 1 - view.width());
  scroll->verticalScrollBar()->setValue(r.height() >= view.height() ? r.top() : r.bottom() + 1 - view.height());
  QCoreApplication::processEvents();
  const QSize room = view.boundedTo(w->size());
  const QSize shown = ShownPart(w, frame).size();
  return shown.width() >= room.width() && shown.height() >= room.height();
}

QString Describe(QWidget* w) {
  QString text;
  if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
  if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
  if (auto* g = qobject_cast<QGroupBox*>(w)) text = g->title();
  return QStringLiteral("%1 %2 \"%3\"").arg(QString::fromUtf8(w->metaObject()->className()), w->objectName(), text);
}

QString Where(const char* kind, QWidget* w, const char* what) {
  return QStringLiteral("%1: %2 at %3x%4 (needs %5x%6) %7")
      .arg(QString::fromUtf8(kind), Describe(w))
      .arg(w->width())
      .arg(w->height())
      .arg(w->minimumSizeHint().width())
      .arg(w->minimumSizeHint().height())
      .arg(QString::fromUtf8(what));
}

// Selects the report's fragment in the builder's list: the options form the pane then shows,
// laid out.
QWidget* Select(BuilderApp& a, int row) {
  a.SelectFragment(row);
  auto* form = dynamic_cast<CReportFragmentOptionsView*>(a.ShownOptions());
  if (!form || !form->GetViewFragment()) return nullptr;
  QCoreApplication::processEvents();
  return form;
}

// The pictures side by side, four to a row.
void SaveContactSheet(const std::vector<QImage>& pictures, const QString& name) {
  if (pictures.empty()) return;
  constexpr int kAcross = 4;
  const QSize cell = pictures.front().size();
  const int rows = (int(pictures.size()) + kAcross - 1) / kAcross;
  QImage sheet(cell.width() * kAcross, cell.height() * rows, QImage::Format_RGB32);
  sheet.fill(Qt::darkGray);
  QPainter painter(&sheet);
  for (std::size_t i = 0; i < pictures.size(); ++i)
    painter.drawImage(int(i % kAcross) * cell.width(), int(i / kAcross) * cell.height(), pictures[i]);
  painter.end();
  sheet.save(ArtefactFolder() + QStringLiteral("/") + name);
}

QString PictureName(const char* kind, const char* suffix) {
  QString name = QString::fromUtf8(kind).toLower();
  name.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("_"));
  return QStringLiteral("report_options_%1%2.png").arg(name, QString::fromUtf8(suffix));
}

}  // namespace

class TestReportOptionsFit : public QObject {
  Q_OBJECT
private slots:
  void everyFormFitsThePaneOrScrolls() {
    // A real network with results, so that the lists hold the names a user sees.
    GoldenBuilderApp a;
    QVERIFY(a.RunAndOpen());
    a.Click(CReportBuilderView::IdCreateReport);
    for (const char* kind : kKinds) QVERIFY2(a.AddFragment(kind), kind);
    QCOMPARE(a.Fragments()->count(), kKindCount);
    QCOMPARE(a.frame->size(), QSize(720, 560));

    // The window's own size: every control of every form wholly inside the pane's width, at its
    // own size (no caption squeezed); what lies below the pane is scrolled to.
    std::vector<QImage> pictures;
    for (int row = 0; row < kKindCount; ++row) {
      QWidget* form = Select(a, row);
      QVERIFY2(form, kKinds[row]);
      const std::vector<QWidget*> controls = Controls(form);
      QVERIFY2(controls.size() >= 3, kKinds[row]);
      auto* scroll = form->findChild<QScrollArea*>();
      for (QWidget* control : controls) {
        QVERIFY2(!Squeezed(control), qPrintable(Where(kKinds[row], control, "is squeezed")));
        QVERIFY2(ScrollsIntoView(control, scroll, a.frame), qPrintable(Where(kKinds[row], control, "cannot be seen")));
      }
      QVERIFY(scroll);
      QVERIFY2(scroll->horizontalScrollBar()->maximum() == 0,
               qPrintable(QStringLiteral("%1 is %2 pixels too wide").arg(QString::fromUtf8(kKinds[row])).arg(scroll->horizontalScrollBar()->maximum())));
      scroll->verticalScrollBar()->setValue(0);
      const QImage picture = a.frame->grab().toImage();
      picture.save(ArtefactFolder() + QStringLiteral("/") + PictureName(kKinds[row], ""));
      pictures.push_back(picture);
    }
    SaveContactSheet(pictures, QStringLiteral("report_options_contact_sheet.png"));

    // A smaller window: what does not fit is scrolled to, never cut off.
    // As small as the builder's own controls allow (the window cannot be made smaller).
    const QSize small = a.frame->minimumSizeHint().expandedTo(QSize(560, 400));
    QVERIFY(small.height() < 500);
    a.frame->resize(small);
    pictures.clear();
    for (int row = 0; row < kKindCount; ++row) {
      QWidget* form = Select(a, row);
      auto* scroll = form->findChild<QScrollArea*>();
      for (QWidget* control : Controls(form)) {
        QVERIFY2(!Squeezed(control), qPrintable(Where(kKinds[row], control, "is squeezed")));
        QVERIFY2(ScrollsIntoView(control, scroll, a.frame), qPrintable(Where(kKinds[row], control, "cannot be seen")));
      }
      scroll->horizontalScrollBar()->setValue(0);
      scroll->verticalScrollBar()->setValue(0);
      pictures.push_back(a.frame->grab().toImage());
    }
    SaveContactSheet(pictures, QStringLiteral("report_options_contact_sheet_small.png"));
  }
};

QTEST_MAIN(TestReportOptionsFit)
#include "qtest_report_options_fit.moc"
#include "model/flow_groups.h"
