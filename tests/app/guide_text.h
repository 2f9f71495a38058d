#pragma once
// The user guide's Markdown as the walk-through test reads it: the steps of its walk-through
// ("**Step N: ...**" up to the next step or heading) and its sections (a heading up to the next
// one), and in each the menu paths it names in bold ("**File > Save As...**"), the texts it
// quotes as the user sees them ("Errors Exist"), the values it gives in backticks and in tables.
// So the test takes its values and checks from the guide's own words.
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

namespace guide {

struct CTable {
  QStringList header;
  std::vector<QStringList> rows;
  // The column of the header text, -1 when none.
  int Column(const QString& name) const { return int(header.indexOf(name)); }
};

class CPassage {
public:
  CPassage() = default;
  explicit CPassage(QString text) : m_text(std::move(text)) {}
  const QString& Text() const { return m_text; }
  bool IsEmpty() const { return m_text.isEmpty(); }

  // The bold menu paths, each split at " > ".
  std::vector<QStringList> Paths() const {
    std::vector<QStringList> paths;
    static const QRegularExpression bold(QStringLiteral(R"(\*\*([^*]+? > [^*]+?)\*\*)"));
    for (auto it = bold.globalMatch(m_text); it.hasNext();) paths.push_back(it.next().captured(1).split(QStringLiteral(" > ")));
    return paths;
  }
  // The first bold path that ends in the item; empty when the passage names none.
  QStringList Path(const QString& item) const {
    for (const QStringList& path : Paths())
      if (path.last() == item) return path;
    return {};
  }
  // The texts in double quotes, in order.
  QStringList Quotes() const { return Captures(QStringLiteral("\"([^\"\n]+)\"")); }
  // The first quoted text that starts with the beginning given; empty when none.
  QString Quote(const QString& beginning) const {
    for (const QString& q : Quotes())
      if (q.startsWith(beginning)) return q;
    return {};
  }
  // The values in backticks, in order.
  QStringList Codes() const { return Captures(QStringLiteral("`([^`\n]+)`")); }
  // The bold words that are no path (the names of buttons, pages and fields).
  QStringList BoldWords() const {
    QStringList words;
    for (const QString& w : Captures(QStringLiteral(R"(\*\*([^*\n]+?)\*\*)")))
      if (!w.contains(QStringLiteral(" > "))) words << w;
    return words;
  }
  // The passage's tables in order.
  std::vector<CTable> Tables() const {
    std::vector<CTable> tables;
    bool inTable = false;
    for (const QString& raw : m_text.split(QLatin1Char('\n'))) {
      const QString line = raw.trimmed();
      if (!line.startsWith(QLatin1Char('|'))) {
        inTable = false;
        continue;
      }
      QStringList cells = line.mid(1, line.size() - (line.endsWith(QLatin1Char('|')) ? 2 : 1)).split(QLatin1Char('|'));
      for (QString& cell : cells) cell = cell.trimmed();
      if (!inTable) {
        tables.push_back({cells, {}});
        inTable = true;
      } else if (!cells.first().startsWith(QStringLiteral("---"))) {
        tables.back().rows.push_back(cells);
      }
    }
    return tables;
  }
  // The pictures the passage shows (their file names under pictures/).
  QStringList Pictures() const { return Captures(QStringLiteral(R"(\]\(pictures/([^)]+)\))")); }

private:
  QStringList Captures(const QString& pattern) const {
    QStringList found;
    const QRegularExpression re(pattern);
    for (auto it = re.globalMatch(m_text); it.hasNext();) found << it.next().captured(1);
    return found;
  }
  QString m_text;
};

class CGuide {
public:
  bool Load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    m_text = QString::fromUtf8(file.readAll());
    return !m_text.isEmpty();
  }
  const QString& Text() const { return m_text; }
  CPassage Whole() const { return CPassage(m_text); }

  // "**Step n: ...**" up to the next step or heading.
  CPassage Step(int n) const {
    const QString start = QStringLiteral("**Step %1:").arg(n);
    const qsizetype from = m_text.indexOf(start);
    if (from < 0) return {};
    qsizetype to = m_text.size();
    for (const QString& end : {QStringLiteral("**Step %1:").arg(n + 1), QStringLiteral("\n#")}) {
      const qsizetype at = m_text.indexOf(end, from + start.size());
      if (at >= 0) to = std::min(to, at);
    }
    return CPassage(m_text.mid(from, to - from));
  }
  // The section under the heading whose text contains the title, up to the next heading.
  CPassage Section(const QString& title) const {
    static const QRegularExpression heading(QStringLiteral(R"(^#+ (.*)$)"), QRegularExpression::MultilineOption);
    for (auto it = heading.globalMatch(m_text); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      if (!m.captured(1).contains(title)) continue;
      const qsizetype from = m.capturedEnd();
      const qsizetype to = m_text.indexOf(QStringLiteral("\n#"), from);
      return CPassage(m_text.mid(from, (to < 0 ? m_text.size() : to) - from));
    }
    return {};
  }

private:
  QString m_text;
};

}  // namespace guide
