// Builds the user guide's PDF from its Markdown source: the text laid out by Qt's rich text
// document on A4 pages, every picture scaled down to the width of the text, each chapter (a
// first-level heading) on a page of its own, every heading kept on the page of the text after
// it, and the page number at the foot of every page.
//
//   make_user_guide SOURCE.md OUTPUT.pdf
//
// Pictures are named in the Markdown relative to its folder. Runs without a display (Qt's
// offscreen platform), so the build needs none.
#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPalette>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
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

// A heading is kept with the text after it: when the block after a heading starts on a later
// page than the heading, the heading goes to the next page too. Done again until nothing moves
// (each move can only push later headings on).
void KeepHeadingsWithTheirText(QTextDocument& doc, double pageHeight) {
  QAbstractTextDocumentLayout* layout = doc.documentLayout();
  const auto pageOf = [pageHeight](double y) { return int(y / pageHeight); };
  for (int pass = 0; pass < 200; ++pass) {
    bool moved = false;
    for (QTextBlock block = doc.begin(); block.isValid() && !moved; block = block.next()) {
      const QTextBlockFormat format = block.blockFormat();
      if (format.headingLevel() == 0 || (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)) continue;
      const QTextBlock next = block.next();
      if (!next.isValid() || !next.layout() || next.layout()->lineCount() == 0) continue;
      const QRectF heading = layout->blockBoundingRect(block);
      const double nextTop = layout->blockBoundingRect(next).top() + next.layout()->lineAt(0).y();
      if (pageOf(nextTop + 1) <= pageOf(heading.top() + 1)) continue;
      QTextBlockFormat breaking = format;
      breaking.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
      QTextCursor(block).setBlockFormat(breaking);
      moved = true;
    }
    if (!moved) return;
  }
}

// Lays the guide out and writes it to the path; false with the reason when it cannot. The pages
// are laid out as Qt's own printing of a document lays them out (margins of 2 cm, the page
// number at the foot), with the headings kept with their text.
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

  QPainter painter(&pdf);
  if (!painter.isActive()) {
    error = QStringLiteral("cannot write ") + path;
    return false;
  }
  // Laid out on the PDF's pixels, 2 cm in from every edge (the margins are given in screen
  // pixels and scaled to the device by the layout).
  doc.documentLayout()->setPaintDevice(&pdf);
  const int margin = int(kMarginMm / 25.4 * kScreenDpi);
  QTextFrameFormat frame = doc.rootFrame()->frameFormat();
  frame.setLeftMargin(margin);
  frame.setRightMargin(margin);
  frame.setTopMargin(margin);
  frame.setBottomMargin(margin);
  doc.rootFrame()->setFrameFormat(frame);
  const QRectF body(0, 0, pdf.width(), pdf.height());
  doc.setPageSize(body.size());
  KeepHeadingsWithTheirText(doc, body.height());

  const double scale = double(pdf.logicalDpiY()) / kScreenDpi;
  const QPointF pageNumber(body.width() - margin * scale,
                           body.height() - margin * scale + QFontMetrics(doc.defaultFont(), &pdf).ascent() +
                               5.0 * pdf.logicalDpiY() / 72.0);
  for (int page = 0; page < doc.pageCount(); ++page) {
    if (page > 0) pdf.newPage();
    painter.save();
    painter.translate(0, -page * body.height());
    const QRectF view(0, page * body.height(), body.width(), body.height());
    painter.setClipRect(view);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = view;
    context.palette.setColor(QPalette::Text, Qt::black);
    doc.documentLayout()->draw(&painter, context);
    painter.setClipping(false);
    painter.setFont(doc.defaultFont());
    const QString number = QString::number(page + 1);
    painter.drawText(qRound(pageNumber.x() - painter.fontMetrics().horizontalAdvance(number)),
                     qRound(pageNumber.y() + view.top()), number);
    painter.restore();
  }
  return painter.end();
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

