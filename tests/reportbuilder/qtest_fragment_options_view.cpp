// The options views of report fragments, driven with keys and clicks beside a list of the
// report's fragments that refreshes on every update (as the builder's does): the name renamed
// at every keystroke, one undo step for the whole name typed, the document marked modified;
// loading the controls marks nothing; a checkpoint on every show-name and orientation click; the
// blank view's text; a view of another kind, and views without a fragment, leave their controls
// as they are; and a report generated from the document hands its fragments the program's
// document.
#include <QAbstractButton>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <filesystem>
#include <string>
#include <vector>

#include "../properties/property_test_support.h"
#include "platform/file_system.h"
#include "reportbuilder/kelvor_report_fragment_factory.h"
#include "reportbuilder/report_builder_data.h"
#include "reportbuilder/report_fragment_options_view.h"
#include "reportbuilder/report_generation.h"
#include "reports/report_document.h"

namespace {

// A fragment of any kind that writes its name and remembers the document it was given.
class CTestFragment : public CReportFragment {
public:
  CTestFragment(CReportFragments* owner, int id, int position, int kind) : CReportFragment(owner, id, position), m_kind(kind) {}
  int GetKind() const override { return m_kind; }
  void Render(CReportSourceDocument* document, CReportBodiesOwner* section, CReportDefinition*) override {
    renderedFor = KelvorDocOfSource(document);
    section->AddParagraph(m_strName);
  }
  CKelvorDoc* renderedFor = nullptr;

private:
  int m_kind;
};

class CTestFactory : public CReportFragmentAbstractFactory {
public:
  CReportFragment* CreateFragment(int kind, CReportFragments* owner, int id, int position) override {
    return new CTestFragment(owner, id, position, kind);
  }
};

// An options view of one kind with the common controls of its form.
class CTestOptionsView : public CReportFragmentOptionsView {
public:
  CTestOptionsView(int kind, int formId, const CommonControlIds& ids) : CReportFragmentOptionsView(formId), m_kind(kind) {
    BuildCommonControls(ids);
  }
  bool ShowsKind(int kind) const override { return kind == m_kind; }

private:
  int m_kind;
};

// The report's fragment names, filled again at every update, and the last update it heard.
class CRecordingFragmentList : public QListWidget, public CGenericResizeableView {
public:
  explicit CRecordingFragmentList(CReportBuilderData& data) : m_data(data) {}
  void OnUpdate(QWidget* sender, unsigned hint) override {
    ++updates;
    lastSender = sender;
    lastHint = hint;
    clear();
    if (CReportFragments* fragments = m_data.GetCurrentFragments())
      for (CReportFragment* f : *fragments) addItem(QString::fromStdString(f->m_strName));
    setCurrentRow(m_data.m_nCurrentFragmentPosition - 1);
  }
  int updates = 0;
  QWidget* lastSender = nullptr;
  unsigned lastHint = 99;

private:
  CReportBuilderData& m_data;
};

// The network diagram's and the stages diagram's forms.
constexpr CReportFragmentOptionsView::CommonControlIds kNetworkIds{1345, 1347, 1460, 1462};
constexpr CReportFragmentOptionsView::CommonControlIds kStagesIds{1648, 1651, 1649, 1650};

std::vector<std::string> UndoLabels(const CKelvorDoc& doc) {
  std::vector<std::string> labels;
  for (const auto& checkpoint : doc.GetCheckpoints()) labels.push_back(checkpoint->GetDescription());
  return labels;
}

void ClickButton(QAbstractButton* button) {
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

}  // namespace

class FragmentOptionsViewTest : public QObject {
  Q_OBJECT

  struct Bed : PropertyTestBed {
    CTestFactory factory;
    CReportDefinitions definitions{&factory};
    CReportBuilderData data;
    CRecordingFragmentList* list = nullptr;
    CBlankReportFragmentOptionsView* blank = nullptr;
    CTestOptionsView* network = nullptr;
    CTestOptionsView* stages = nullptr;
    QStackedWidget* options = nullptr;
    QWidget* builder = nullptr;
    CTestFragment* plan = nullptr;
    CTestFragment* stageDiagram = nullptr;

    // One report: a network diagram, then a stages diagram; the network diagram is current.
    Bed() {
      CReportDefinition* report = definitions.CreateDefinition(1);
      report->m_strTitle = "Town centre";
      plan = static_cast<CTestFragment*>(report->m_fragments.CreateFragment(1, kFragmentNetworkDiagram));
      plan->m_strName = "Network Diagram";
      stageDiagram = static_cast<CTestFragment*>(report->m_fragments.CreateFragment(2, kFragmentStagesDiagram));
      stageDiagram->m_strName = "Stages Diagram";
      data.m_pDefinitions = &definitions;
      data.m_nCurrentReportPosition = 1;
      data.m_nCurrentFragmentPosition = 1;

      builder = new QWidget;
      builder->setWindowTitle(QStringLiteral("Report Builder"));
      auto* splitter = new QSplitter(builder);
      auto* layout = new QHBoxLayout(builder);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->addWidget(splitter);
      list = new CRecordingFragmentList(data);
      options = new QStackedWidget;
      blank = new CBlankReportFragmentOptionsView;
      network = new CTestOptionsView(kFragmentNetworkDiagram, 199, kNetworkIds);
      stages = new CTestOptionsView(kFragmentStagesDiagram, 243, kStagesIds);
      network->SetBuilderData(&data);
      stages->SetBuilderData(&data);
      for (QWidget* view : {static_cast<QWidget*>(blank), static_cast<QWidget*>(network), static_cast<QWidget*>(stages)}) {
        options->addWidget(view);
        doc->AddView(view);
      }
      doc->AddView(list);
      splitter->addWidget(list);
      splitter->addWidget(options);
      splitter->setSizes({240, 420});
      options->setCurrentWidget(network);
    }
    bool Open() {
      if (!Show(builder, QSize(700, 340))) return false;
      doc->UpdateAllViews(nullptr, 0);
      doc->SetModifiedFlag(false);
      return QTest::qWaitForWindowExposed(network);
    }
  };

private slots:
  void typingRenamesAtEveryKeyAsOneUndoStep() {
    Bed bed;
    QVERIFY(bed.Open());
    QLineEdit* name = bed.network->findChild<QLineEdit*>(QStringLiteral("1345"));
    QVERIFY(name);
    QCOMPARE(name->text(), QStringLiteral("Network Diagram"));
    QCOMPARE(bed.list->item(0)->text(), QStringLiteral("Network Diagram"));

    name->setFocus(Qt::MouseFocusReason);
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Backspace);
    QCOMPARE(bed.plan->m_strName, std::string());
    for (const QChar c : QStringLiteral("Junction 12 plan")) {
      QTest::keyClick(name, c.toLatin1());
      QCOMPARE(QString::fromStdString(bed.plan->m_strName), name->text());
      QCOMPARE(bed.list->item(0)->text(), name->text());
    }
    QCOMPARE(bed.plan->m_strName, std::string("Junction 12 plan"));
    QVERIFY(bed.doc->IsModified());
    QCOMPARE(UndoLabels(*bed.doc), std::vector<std::string>{"Report: Edit Fragment Name"});
    QCOMPARE(bed.list->lastSender, static_cast<QWidget*>(bed.network));
    QCOMPARE(bed.list->lastHint, 0u);
    QCOMPARE(bed.stageDiagram->m_strName, std::string("Stages Diagram"));
    SaveArtefact(bed.builder, QStringLiteral("fragment_options_view.png"));

    // Loading the controls is no edit: the name shown again marks nothing modified.
    bed.doc->SetModifiedFlag(false);
    bed.plan->m_strName = "Plan";
    bed.doc->UpdateAllViews(nullptr, 0);
    QCOMPARE(name->text(), QStringLiteral("Plan"));
    QVERIFY(!bed.doc->IsModified());
  }

  void everyClickIsAnUndoStep() {
    Bed bed;
    QVERIFY(bed.Open());
    QAbstractButton* landscape = bed.network->findChild<QAbstractButton*>(QStringLiteral("1462"));
    QAbstractButton* portrait = bed.network->findChild<QAbstractButton*>(QStringLiteral("1460"));
    QAbstractButton* showName = bed.network->findChild<QAbstractButton*>(QStringLiteral("1347"));
    QVERIFY(landscape && portrait && showName);
    QVERIFY(portrait->isChecked());
    QVERIFY(showName->isChecked());
    const int updates = bed.list->updates;

    ClickButton(landscape);
    QVERIFY(bed.plan->m_bLandscape);
    QVERIFY(bed.doc->IsModified());
    ClickButton(landscape);
    QVERIFY(bed.plan->m_bLandscape);
    ClickButton(showName);
    QVERIFY(!bed.plan->m_bShowName);
    ClickButton(showName);
    QVERIFY(bed.plan->m_bShowName);
    ClickButton(portrait);
    QVERIFY(!bed.plan->m_bLandscape);
    QCOMPARE(UndoLabels(*bed.doc), (std::vector<std::string>{"Report: Set Portrait", "Report: Show Fragment Name",
                                                             "Report: Don't show Fragment Name", "Report: Set Landscape",
                                                             "Report: Set Landscape"}));
    QCOMPARE(bed.list->updates, updates);  // clicks update no views
    QVERIFY(!bed.stageDiagram->m_bLandscape);
  }

  void blankViewAndViewsWithoutTheirFragment() {
    Bed bed;
    QVERIFY(bed.Open());
    // The stages view holds what it last showed; the network diagram is current.
    QLineEdit* stagesName = bed.stages->findChild<QLineEdit*>(QStringLiteral("1648"));
    QAbstractButton* stagesLandscape = bed.stages->findChild<QAbstractButton*>(QStringLiteral("1650"));
    QAbstractButton* stagesShowName = bed.stages->findChild<QAbstractButton*>(QStringLiteral("1651"));
    QVERIFY(stagesName && stagesLandscape && stagesShowName);
    QCOMPARE(stagesName->text(), QString());
    stagesName->setText(QStringLiteral("as before"));
    stagesLandscape->setChecked(true);
    bed.plan->m_bShowName = false;
    bed.doc->UpdateAllViews(nullptr, 0);
    QCOMPARE(stagesName->text(), QStringLiteral("as before"));
    QVERIFY(stagesLandscape->isChecked());
    QVERIFY(!stagesShowName->isChecked());
    QVERIFY(!bed.network->ShowNameCheck()->isChecked());
    // A click in the hidden view of another kind changes nothing and takes no checkpoint.
    bed.stages->OnLandscape(bed.stages->GetViewFragment());
    QCOMPARE(bed.doc->CountUndoSteps(), 0);

    // The stages diagram selected: its view loads; then no fragment: every view keeps its controls.
    bed.data.m_nCurrentFragmentPosition = 2;
    bed.doc->UpdateAllViews(nullptr, 0);
    QCOMPARE(stagesName->text(), QStringLiteral("Stages Diagram"));
    QVERIFY(!stagesLandscape->isChecked());
    QCOMPARE(bed.network->NameEdit()->text(), QStringLiteral("Network Diagram"));
    bed.data.m_nCurrentFragmentPosition = 0;
    bed.stageDiagram->m_strName = "Stage pictures";
    bed.doc->UpdateAllViews(nullptr, 0);
    QCOMPARE(stagesName->text(), QStringLiteral("Stages Diagram"));
    QVERIFY(!bed.stages->GetFragment());
    QVERIFY(!bed.blank->GetFragment());  // the blank view has no builder data

    bed.options->setCurrentWidget(bed.blank);
    bed.list->setCurrentRow(-1);
    QVERIFY(QTest::qWaitForWindowExposed(bed.blank));
    QLabel* text = bed.blank->findChild<QLabel*>();
    QVERIFY(text && text->isVisible());
    QCOMPARE(text->text(), QStringLiteral("Options for the selected report fragment will be displayed here."));
    QCOMPARE(bed.blank->GetFormId(), 25002);
    SaveArtefact(bed.builder, QStringLiteral("fragment_options_blank.png"));
  }

  void generatedReportsGetTheProgramsDocument() {
    Bed bed;
    const std::string path = std::string(KELVOR_BINARY_DIR) + "/test-artefacts/reports/report_builder_generation.rtf";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    QVERIFY(GenerateReportFile(*bed.definitions.GetDefinition(1), *bed.doc, path));
    QCOMPARE(bed.plan->renderedFor, bed.doc.get());
    QCOMPARE(bed.stageDiagram->renderedFor, bed.doc.get());
    std::string bytes;
    QVERIFY(kelvor::ReadWholeFile(path, bytes));
    QVERIFY(bytes.find("Town centre") != std::string::npos);
    QVERIFY(bytes.find("Stages Diagram") != std::string::npos);
    QVERIFY(!QGuiApplication::overrideCursor());  // the wait cursor is gone
  }
};

QTEST_MAIN(FragmentOptionsViewTest)
#include "qtest_fragment_options_view.moc"
