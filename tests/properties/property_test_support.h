#pragma once
// A program's document with real snapshots, an application object with fake prompts, and an
// MDI area with the pane under test in one child window and a plain field in another.
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QDir>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPalette>
#include <QTest>
#include <functional>
#include <memory>

#include "../document/document_test_support.h"
#include "app/kelvor_document_files.h"
#include "document/kelvor_doc.h"
#include "document/multi_view_app.h"
#include "properties/property_dialogs.h"
#include "properties/property_kit.h"

// Counts the change notices that reach the document's views.
class CNoticeCounter : public QWidget, public CGenericResizeableView {
public:
  void OnUpdate(QWidget*, unsigned hint) override {
    ++notices;
    lastHint = hint;
  }
  int notices = 0;
  unsigned lastHint = 0;
};

struct PropertyTestBed {
  FakePrompts* prompts = nullptr;
  std::unique_ptr<CMultiViewApp> app;
  std::unique_ptr<CKelvorDoc> doc;
  QMainWindow window;
  QMdiArea* area = nullptr;
  QMdiSubWindow* paneFrame = nullptr;
  QMdiSubWindow* otherFrame = nullptr;
  QLineEdit* other = nullptr;
  CNoticeCounter* counter = nullptr;

  // The document reads and writes through the given file formats, the program's when null; the
  // prompts are the given ones, plain fake ones when null.
  explicit PropertyTestBed(std::shared_ptr<CDocumentFiles> files = nullptr, std::unique_ptr<FakePrompts> fake = nullptr) {
    if (!fake) fake = std::make_unique<FakePrompts>();
    prompts = fake.get();
    app = std::make_unique<CMultiViewApp>(std::move(fake), std::make_unique<FakeShell>());
    doc = std::make_unique<CKelvorDoc>(files ? std::move(files) : std::shared_ptr<CDocumentFiles>(MakeDocumentFiles()));
    doc->OnNewDocument();
    area = new QMdiArea(&window);
    window.setCentralWidget(area);
    window.resize(900, 600);
    counter = new CNoticeCounter;
    doc->AddView(counter);
    other = new QLineEdit;
    otherFrame = area->addSubWindow(other);
    otherFrame->setGeometry(560, 10, 300, 120);
  }
  ~PropertyTestBed() {
    // The views go before the document they belong to.
    delete area;
    delete counter;
  }

  // Puts the pane into its child window and shows everything, active.
  bool Show(QWidget* pane, QSize size = QSize(520, 420)) {
    doc->AddView(pane);
    paneFrame = area->addSubWindow(pane);
    paneFrame->resize(size);
    paneFrame->move(10, 10);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) return false;
    area->setActiveSubWindow(paneFrame);
    return true;
  }
  std::string LastMessage() const { return prompts->messages.empty() ? std::string() : prompts->messages.back(); }
};

inline bool IsRed(const QWidget* w) { return w->palette().color(QPalette::Text) == QColor(255, 0, 0); }
inline bool IsBlack(const QWidget* w) { return w->palette().color(QPalette::Text) == QColor(0, 0, 0); }

// Replaces the field's text as a user does: click in, select all, type.
inline void TypeInto(QLineEdit* edit, const QString& text) {
  edit->setFocus(Qt::MouseFocusReason);
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
}

// Saves a picture of a widget for the reviewer.
inline void SaveArtefact(QWidget* widget, const QString& name) {
  const QByteArray folder = qgetenv("KELVOR_TEST_ARTEFACTS");
  const QString dir = folder.isEmpty() ? QStringLiteral(KELVOR_BINARY_DIR "/test-artefacts") : QString::fromLocal8Bit(folder);
  QDir().mkpath(dir);
  widget->grab().save(dir + "/" + name);
}

// Shows each dialog the code under test runs, lets the script act on it and gives its result.
inline void ScriptDialogs(std::function<void(QDialog&)> act) {
  SetModalRunner([act](QDialog& dialog) {
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog)) return int(QDialog::Rejected);
    act(dialog);
    dialog.hide();
    return dialog.result();
  });
}

// The texts of a drop-down list's entries.
inline QStringList ComboEntries(const QComboBox* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
  return texts;
}
