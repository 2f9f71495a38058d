// Builds the user guide's PDF from its Markdown source: the text laid out by Qt's rich text
// document on A4 pages, every picture scaled down to the width of the text, each chapter (a
// first-level heading) on a page of its own, and the page number at the foot of every page.
//
//   make_user_guide SOURCE.md OUTPUT.pdf
//
// Pictures are named in the Markdown relative to its folder. Runs without a display (Qt's
// offscreen platform), so the build needs none.
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>
#include <cstdio>

namespace {

constexpr int kResolution = 300;     // dots per inch of the PDF's layout
constexpr double kScreenDpi = 96.0;  // the unit of picture sizes in the document
constexpr double kMarginMm = 20.0;   // the margins Qt's printing of a document keeps

int Fail(const QString& message) {
  std::fprintf(stderr, "make_user_guide: %s\n", qPrintable(message));
  return 1;
}

// Pictures are loaded from the source's folder and scaled down to the text's width, keeping
// their shape; a picture that cannot be read stops the build.
bool PlacePictures(QTextDocument& doc, const QString& folder, double textWidthPx, QString& error) {
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid() || !fragment.charFormat().isImageFormat()) continue;
      QTextImageFormat format = fragment.charFormat().toImageFormat();
      const QString name = format.name();
      const QImage image(folder + QLatin1Char('/') + name);
      if (image.isNull()) {
        error = QStringLiteral("cannot read the picture ") + name;
        return false;
      }
      doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
      const double scale = std::min(1.0, textWidthPx / image.width());
      format.setWidth(image.width() * scale);
      format.setHeight(image.height() * scale);
      QTextCursor cursor(&doc);
      cursor.setPosition(fragment.position());
      cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
      cursor.setCharFormat(format);
    }
  }
  return true;
}

// Chapters begin on a new page; the first one is the title page's heading.
void BreakBeforeChapters(QTextDocument& doc) {
  bool first = true;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    if (block.blockFormat().headingLevel() != 1) continue;
    if (first) {
      first = false;
      continue;
    }
    QTextBlockFormat format = block.blockFormat();
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(block).setBlockFormat(format);
  }
}

// Lays the guide out and writes it to the path; false with the reason when it cannot. Qt's own
// printing of the document lays it out on the pages with margins of 2 cm and numbers them.
bool WriteGuide(const QString& markdown, const QString& folder, const QString& path, QString& error) {
  QPdfWriter pdf(path);
  pdf.setResolution(kResolution);
  pdf.setTitle(QStringLiteral("Kelvor 2 User Guide"));
  pdf.setCreator(QStringLiteral("Kelvor 2"));
  pdf.setPageLayout(
      QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));

  QTextDocument doc;
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPointSizeF(10.5);
  doc.setDefaultFont(font);
  doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
  // The text's width in screen pixels, the unit of picture sizes: A4 less the two margins.
  const double textWidth = (210.0 - 2 * kMarginMm) / 25.4 * kScreenDpi;
  if (!PlacePictures(doc, folder, textWidth, error)) return false;
  BreakBeforeChapters(doc);
  doc.print(&pdf);
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 3) return Fail(QStringLiteral("usage: make_user_guide SOURCE.md OUTPUT.pdf"));
  const QString source = QString::fromLocal8Bit(argv[1]), output = QString::fromLocal8Bit(argv[2]);

  QFile file(source);
  if (!file.open(QIODevice::ReadOnly)) return Fail(QStringLiteral("cannot read ") + source);
  const QString markdown = QString::fromUtf8(file.readAll());
  const QString part = output + QStringLiteral(".part");
  QString error;
  if (!WriteGuide(markdown, QFileInfo(source).absolutePath(), part, error)) {
    QFile::remove(part);
    return Fail(error);
  }
  // The finished file replaces the old one whole.
  QFile::remove(output);
  if (!QFile::rename(part, output)) return Fail(QStringLiteral("cannot write ") + output);
  return 0;
}

