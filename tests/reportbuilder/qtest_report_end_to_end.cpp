// A report composed through the builder window from every fragment kind on the stand-in's
// network, viewed, saved as RTF, taken to a template and back, and read by LibreOffice when it is
// installed: portrait and landscape pages, the page number of the footer, the pictures drawn.
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "../reports/libreoffice_convert.h"
#include "model/flow_groups.h"
#include "platform/file_system.h"
#include "report_builder_test_support.h"
#include "reportbuilder/header_footer_fragment.h"
#include "viewcore/report_builder_logic.h"

namespace {

using V = CReportBuilderView;

const char* const kNoViewer =
    "An RTF compatible viewer, such as LibreOffice Writer, is required to view reports.  An appropriate "
    "viewer is not currently installed.\n\nThe report has been written to:\n";

// Every kind, in the order the builder lists them; the diagrams among them on landscape pages.
const std::vector<std::pair<const char*, bool>> kComposition = {
    {"Header", false},
    {"Network Diagram", true},
    {"Stage Sequence Diagram", false},
    {"Stages Diagram", false},
    {"Stage Timings Diagram", false},
    {"Intergreen Table", false},
    {"Phase Intergreen Table", false},
    {"Phase Intergreen Converter Link Map", false},
    {"Time Distance Diagram", true},
    {"TRANSYT Cards", false},
    {"PRT File", false},
    {"TRANSYT Node Results Summary", false},
    {"TRANSYT Link Results Summary", true},
    {"TRANSYT Results Summary", false},
    {"Flow Profile Graphs", false},
    {"Uniform Queue Graphs", false},
    {"PI/Offset Graphs", false},
    {"Footer", false},
};

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

std::size_t Count(const std::string& text, const std::string& word) {
  std::size_t n = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

// A tool's standard output (empty when it cannot be run or fails); arguments, never a shell line.
QString Run(const QString& program, const QStringList& args, int timeoutMs = 60000) {
  QProcess process;
  process.start(program, args);
  if (!process.waitForFinished(timeoutMs) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

class TestReportEndToEnd : public QObject {
  Q_OBJECT
private slots:
  void composeViewSaveAndTemplate() {
    GoldenBuilderApp a;
    const QTemporaryDir& temp = a.temp;
    QVERIFY(a.RunAndOpen());

    // Compose: a report, its title typed, every kind added from the list, options set in the pane.
    a.Click(V::IdCreateReport);
    QTest::keyClick(a.Titles()->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(a.Titles()->lineEdit(), QStringLiteral("Golden network: every fragment"));
    for (const auto& [kind, landscape] : kComposition) {
      QVERIFY2(a.AddFragment(kind), kind);
      auto* options = dynamic_cast<CReportFragmentOptionsView*>(a.ShownOptions());
      QVERIFY2(options && options->GetViewFragment(), kind);
      // A node for the node fragments: the first signalled one.
      for (QComboBox* list : options->findChildren<QComboBox*>())
        if (list->isVisible() && list->isEnabled() && list->currentIndex() < 0 && list->count() > 0)
          QVERIFY(Choose(list, list->itemText(0)));
      if (landscape) ClickButton(options->LandscapeButton());
      if (std::string(kind) == "Footer") {
        auto* pageNumber = options->findChild<QCheckBox*>(QString::number(CHeaderFooterReportFragmentOptionsView::IdShowPageNumber));
        QVERIFY(pageNumber);
        ClickButton(pageNumber);
      }
      if (std::string(kind) == "Header") {
        auto* date = options->findChild<QCheckBox*>(QString::number(CHeaderFooterReportFragmentOptionsView::IdShowDate));
        QVERIFY(date);
        ClickButton(date);
      }
    }
    CReportDefinition* report = a.Current();
    QCOMPARE(report->m_fragments.GetCount(), int(kComposition.size()));
    QCOMPARE(report->GetTitle(), std::string("Golden network: every fragment"));
    for (int p = 1; p <= report->m_fragments.GetCount(); ++p)
      QCOMPARE(report->m_fragments.GetFragment(p)->m_bLandscape, kComposition[std::size_t(p - 1)].second);
    SaveArtefact(a.frame, QStringLiteral("report_builder_composed.png"));

    // View Report: a new private file each time, handed to the desktop's opener.
    const std::string folder = ReportBuilderViewFolder();
    QCOMPARE(QString::fromStdString(folder), QDir::temp().filePath(QStringLiteral("kelvor-test-cache-%1/Reports/")
                                                                      .arg(QCoreApplication::applicationPid())));
    a.Click(V::IdViewReport);
    QCOMPARE(a.t.shell->opened.size(), std::size_t(1));
    const std::string viewed = a.t.shell->opened.back();
    QVERIFY(viewed.rfind(folder, 0) == 0);
    QCOMPARE(ModeOf(folder), mode_t(0700));
    QCOMPARE(ModeOf(viewed), mode_t(0600));
    // The fake opener opens nothing: the message names the file, which is kept for the user.
    QCOMPARE(a.Prompts().messages.back(), std::string(kNoViewer) + viewed + "\n\nIn the folder:\n" +
                                              folder.substr(0, folder.size() - 1));
    QVERIFY(kelvor::FileExists(viewed));
    // An opener that can tell why: the message gives its reason and the file.
    a.t.shell->why = "No program that opens files for the desktop is installed: xdg-open (of the package "
                     "xdg-utils) was not found.";
    a.Click(V::IdViewReport);
    QCOMPARE(a.Prompts().messages.back(),
             "The report could not be opened: " + a.t.shell->why + "\n\nThe report has been written to:\n" +
                 a.t.shell->opened.back() + "\n\nIn the folder:\n" + folder.substr(0, folder.size() - 1) +
                 "\n\nOpen it with an RTF compatible viewer, such as LibreOffice Writer.");
    a.t.shell->why.clear();
    a.t.shell->opened.pop_back();
    a.t.shell->existing.clear();
    a.Click(V::IdViewReport);
    QCOMPARE(a.t.shell->opened.size(), std::size_t(2));
    QVERIFY(a.t.shell->opened.back() != viewed);
    QVERIFY(kelvor::FileExists(viewed));
    std::string viewedBytes;
    QVERIFY(kelvor::ReadWholeFile(viewed, viewedBytes));
    QVERIFY(viewedBytes.rfind("{\\rtf", 0) == 0);

    // Save Report...: the RTF among the test pictures.
    const QString reports = ArtefactFolder() + QStringLiteral("/reports");
    QDir().mkpath(reports);
    const std::string saved = (reports + QStringLiteral("/report_end_to_end.rtf")).toStdString();
    a.Prompts().fileNames = {saved};
    a.Click(V::IdSaveReport);
    std::string bytes;
    QVERIFY(kelvor::ReadWholeFile(saved, bytes));
    QVERIFY(bytes.rfind("{\\rtf", 0) == 0);
    QCOMPARE(bytes.size(), viewedBytes.size());
    QVERIFY(Count(bytes, "\\emfblip") >= 8);  // the network, stages, timings, time-distance and graph pictures
    // Sections: network diagram landscape; the stage and table fragments portrait; time-distance
    // landscape; cards and results portrait; link results landscape; the rest portrait.
    QCOMPARE(Count(bytes, "\\sectd\\lndscpsxn"), std::size_t(3));
    QCOMPARE(Count(bytes, "\\sectd\\paperw11908"), std::size_t(3));
    // A file that cannot be written says why and leaves nothing half-written.
    const std::size_t messages = a.Prompts().messages.size();
    a.Prompts().fileNames = {temp.filePath("missing/folder/report.rtf").toStdString()};
    a.Click(V::IdSaveReport);
    QCOMPARE(a.Prompts().messages.size(), messages + 1);
    QVERIFY(a.Prompts().messages.back().find("No such file or directory") != std::string::npos);

    // To a template and back: the same fragments, kinds, names and options in a new report.
    const std::string rep = temp.filePath("every fragment.rep").toStdString();
    a.Prompts().fileNames = {rep};
    a.Click(V::IdSaveTemplate);
    QVERIFY(kelvor::IsRegularFile(rep));
    a.Prompts().fileNames = {rep};
    a.Click(V::IdCreateFromTemplate);
    QCOMPARE(a.Reports().GetCount(), 2);
    CReportDefinition* copy = a.Current();
    QCOMPARE(copy->m_nPosition, 2);
    QCOMPARE(copy->GetTitle(), std::string("<Enter Report 2 Title Here>"));
    QCOMPARE(copy->m_fragments.GetCount(), report->m_fragments.GetCount());
    for (int p = 1; p <= report->m_fragments.GetCount(); ++p) {
      const CReportFragment* was = report->m_fragments.GetFragment(p);
      const CReportFragment* now = copy->m_fragments.GetFragment(p);
      QCOMPARE(now->GetKind(), was->GetKind());
      QCOMPARE(now->m_strName, was->m_strName);
      QCOMPARE(now->m_bLandscape, was->m_bLandscape);
    }
    QVERIFY(dynamic_cast<const CHeaderFooterReportFragment*>(copy->m_fragments.GetFragment(18))->m_bShowPageNumber);
    QCOMPARE(a.TopUndo(), std::string("Report: Create From Template"));

    // LibreOffice reads the saved report: both orientations, the page number, the pictures.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) QSKIP("LibreOffice (soffice) is not installed; scripts/setup.sh installs it");
    const QString pdf = reports + QStringLiteral("/report_end_to_end.pdf");
    QFile::remove(pdf);
    const std::string converted = report_test::ConvertWithLibreOffice(soffice.toStdString(), reports.toStdString(), {saved});
    QVERIFY2(converted.empty(), converted.c_str());
    QVERIFY(QFileInfo::exists(pdf));
    const QString info = Run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                         QStringLiteral("-l"), QStringLiteral("999"), pdf});
    int portrait = 0, landscape = 0;
    for (const QString& line : info.split('\n')) {
      if (!line.startsWith(QStringLiteral("Page")) || !line.contains(QStringLiteral("size:"))) continue;
      const QStringList parts = line.section(QStringLiteral("size:"), 1).simplified().split(' ');
      if (parts.size() < 3) continue;
      (parts[0].toDouble() > parts[2].toDouble() ? landscape : portrait)++;
    }
    QVERIFY2(portrait > 0 && landscape > 0, qPrintable(info));
    const QString text = Run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                                           QStringLiteral("-")});
    QVERIFY(text.contains(QStringLiteral("Page 1")));
    QVERIFY(text.contains(QStringLiteral("Golden network: every fragment")));
    // Every text in the report's fonts (sans-serif, the PRT text fixed-width): nothing falls back
    // to the reader's default serif font, the header's date included.
    const QString fonts = Run(QStringLiteral("pdffonts"), {pdf});
    QVERIFY2(fonts.contains(QStringLiteral("LiberationSans")), qPrintable(fonts));
    QVERIFY2(!fonts.contains(QStringLiteral("Serif")) && !fonts.contains(QStringLiteral("Times")), qPrintable(fonts));
    // No page holds only the header and the footer: a diagram fitted to a landscape page leaves
    // room on it for its headings and the paragraph after it.
    const int pageCount = portrait + landscape;
    for (int page = 1; page <= pageCount; ++page) {
      QString body = Run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                       QString::number(page), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                                       pdf, QStringLiteral("-")});
      body.remove(QStringLiteral("Golden network: every fragment"));
      body.remove(QRegularExpression(QStringLiteral("Page \\d+")));
      QVERIFY2(!body.simplified().isEmpty(), qPrintable(QStringLiteral("page %1 of %2 is empty").arg(page).arg(pageCount)));
    }
    // Pages as pictures, for the reviewer and for the colours of the diagrams.
    const QString pages = reports + QStringLiteral("/report_end_to_end");
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"), pdf, pages});
    int coloured = 0;
    for (const QFileInfo& page : QDir(reports).entryInfoList({QStringLiteral("report_end_to_end-*.png")})) {
      const QImage image(page.filePath());
      for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
          const QColor c = image.pixelColor(x, y);
          coloured += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 80;
        }
    }
    QVERIFY2(coloured > 200, qPrintable(QString::number(coloured)));
  }
};

QTEST_MAIN(TestReportEndToEnd)
#include "qtest_report_end_to_end.moc"
