// Free-text fields: what a field takes (the rule of its text, said when an edit is refused) and
// the window through which a long text is edited (viewcore/text_window.h).
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolTip>
#include <QValidator>
#include <climits>

#include "properties/typed_fields.h"
#include "viewcore/text_window.h"

namespace {

constexpr char kKeeperName[] = "kelvorTextKeeper";

// What a free-text field holds beside its widget: the rule, the whole text behind what the field
// shows, and, for a line edit, the check of every edit before the field takes it (a validator
// refuses an edit without touching the field's own undo steps).
class CTextFieldKeeper : public QValidator {
public:
  CTextFieldKeeper(QWidget* field, const kelvor::CTextRule& rule) : QValidator(field), m_field(field), m_rule(rule) {
    setObjectName(QString::fromLatin1(kKeeperName));
    if (auto* line = Line()) {
      // The whole of a paste reaches the check (Qt cuts a line at 32,767 characters by itself).
      line->setMaxLength(INT_MAX);
      line->setValidator(this);
      m_window.Load(line->text().toStdString());
      connect(line, &QLineEdit::textEdited, this, [this] { OnLineEdited(); });
      connect(line, &QLineEdit::textChanged, this, [this] { OnLineChanged(); });
    } else if (auto* plain = Plain()) {
      m_window.Load(plain->toPlainText().toStdString());
      connect(plain->document(), &QTextDocument::contentsChange, this, [this] { OnPlainChanged(); });
    }
    SayLimit();
  }

  const kelvor::CTextRule& Rule() const { return m_rule; }
  void SetRule(const kelvor::CTextRule& rule) {
    m_rule = rule;
    SayLimit();
  }
  const CTextWindow& Window() const { return m_window; }

  void Load(std::string text) {
    // A plain text edit keeps its lines apart by line feeds alone: a CR LF or a CR that it shows
    // as one break is held as the break it shows.
    if (Plain() && text.find('\r') != std::string::npos) {
      std::string lines;
      for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') lines += text[i];
        else if (i + 1 >= text.size() || text[i + 1] != '\n') lines += '\n';
      }
      text = std::move(lines);
    }
    m_window.Load(std::move(text));
    Show(m_window.Shown(), m_window.Shown().size(), false);
    // A loaded text is read from its start unless the person is in the field.
    if (auto* line = Line(); line && !line->hasFocus()) line->setCursorPosition(0);
  }

  // An edit of a plain text edit made here rather than by the edit (a long paste): the field
  // shows its text with the selection replaced by the text, or says why it cannot.
  void ReplaceSelection(const QString& text) {
    QPlainTextEdit* plain = Plain();
    if (!plain) return;
    const QTextCursor cursor = plain->textCursor();
    const std::u16string shown = plain->toPlainText().toStdU16String();
    const std::size_t from = std::size_t(std::min(cursor.selectionStart(), int(shown.size())));
    const std::size_t to = std::size_t(std::min(cursor.selectionEnd(), int(shown.size())));
    std::u16string after = shown.substr(0, from) + text.toStdU16String() + shown.substr(to);
    const std::size_t caret = from + std::size_t(text.size());
    if (const std::string refusal = Refusal(after, caret); !refusal.empty()) {
      Say(refusal, false);
      return;
    }
    const CTextWindow::CFollow follow = m_window.Edited(after, caret);
    Show(follow.reshow ? follow.text : after, follow.reshow ? follow.caret : caret, true);
  }

  State validate(QString& input, int& pos) const override {
    const std::u16string after = input.toStdU16String();
    const std::string refusal = Refusal(after, std::size_t(std::max(pos, 0)));
    if (refusal.empty()) return Acceptable;
    Say(refusal, after.size() <= m_window.Shown().size() + 1);
    return Invalid;
  }

private:
  QLineEdit* Line() const { return qobject_cast<QLineEdit*>(m_field.data()); }
  QPlainTextEdit* Plain() const { return qobject_cast<QPlainTextEdit*>(m_field.data()); }

  // The limit, said in the field's tool tip.
  void SayLimit() {
    const QString note = QString::fromStdString(kelvor::TextLimitNote(m_rule));
    if (!note.isEmpty() && m_field && !m_field->toolTip().contains(note))
      m_field->setToolTip(m_field->toolTip().isEmpty() ? note : m_field->toolTip() + QLatin1Char('\n') + note);
  }

  // Why the field cannot change from what it shows to after; empty when it can.
  std::string Refusal(const std::u16string& after, std::size_t caret) const {
    const std::u16string& before = m_window.Shown();
    if (after == before) return {};
    const CTextWindow::CChange change = CTextWindow::FindChange(before, after, caret, m_window.MarkerAt());
    const std::u16string_view inserted = std::u16string_view(after).substr(change.from, change.insertedTo - change.from);
    const std::size_t lengthAfter = m_window.Length() + inserted.size() - std::min(m_window.Length(), change.to - change.from);
    return kelvor::TextEditRefusal(FieldName(m_field).toStdString(), m_rule, inserted, lengthAfter, m_window.Length());
  }

  // A keystroke's refusal shows at the field and leaves the focus there; a paste's or a drop's
  // is a message, as the refusals of every field are.
  void Say(const std::string& refusal, bool keystroke) const {
    if (!m_field) return;
    if (keystroke) {
      QToolTip::showText(m_field->mapToGlobal(QPoint(0, m_field->height())), QString::fromStdString(refusal), m_field);
      return;
    }
    RefuseField(m_field, refusal, false);
  }

  // Shows text in the field, the caret at caret; modified as told.
  void Show(const std::u16string& text, std::size_t caret, bool modified) {
    m_setting = true;
    if (auto* line = Line()) {
      line->setText(QString::fromStdU16String(text));
      line->setCursorPosition(int(caret));
      line->setModified(modified);
    } else if (auto* plain = Plain()) {
      plain->setPlainText(QString::fromStdU16String(text));
      QTextCursor cursor = plain->textCursor();
      cursor.setPosition(int(std::min<std::size_t>(caret, std::size_t(plain->document()->characterCount() - 1))));
      plain->setTextCursor(cursor);
      plain->document()->setModified(modified);
    }
    m_setting = false;
  }

  void OnLineEdited() {
    QLineEdit* line = Line();
    const CTextWindow::CFollow follow =
        m_window.Edited(line->text().toStdU16String(), std::size_t(line->cursorPosition()));
    if (follow.reshow) Show(follow.text, follow.caret, true);
  }

  // A text the program put into the line edit (not one of ours) is the field's whole text.
  void OnLineChanged() {
    if (m_setting) return;
    QLineEdit* line = Line();
    const std::u16string shown = line->text().toStdU16String();
    if (shown != m_window.Shown()) m_window.Load(line->text().toStdString());
  }

  // Every change of a plain text edit that is not ours is an edit; one the rule refuses is taken
  // back once it is over.
  void OnPlainChanged() {
    if (m_setting) return;
    QPlainTextEdit* plain = Plain();
    const std::u16string after = plain->toPlainText().toStdU16String();
    const std::size_t caret = std::size_t(plain->textCursor().position());
    const std::string refusal = Refusal(after, caret);
    if (!refusal.empty()) {
      const std::size_t back = std::min(caret, m_window.Shown().size());
      QMetaObject::invokeMethod(
          this, [this, back] { Show(m_window.Shown(), back, Plain() && Plain()->document()->isModified()); },
          Qt::QueuedConnection);
      Say(refusal, after.size() <= m_window.Shown().size() + 1);
      return;
    }
    const CTextWindow::CFollow follow = m_window.Edited(after, caret);
    if (follow.reshow) {
      const std::u16string text = follow.text;
      const std::size_t at = follow.caret;
      // Not inside the document's own change notice.
      QMetaObject::invokeMethod(this, [this, text, at] { Show(text, at, true); }, Qt::QueuedConnection);
    }
  }

  QPointer<QWidget> m_field;
  kelvor::CTextRule m_rule;
  CTextWindow m_window;
  bool m_setting = false;
};

CTextFieldKeeper* KeeperOf(const QWidget* field) {
  return field ? field->findChild<CTextFieldKeeper*>(QString::fromLatin1(kKeeperName), Qt::FindDirectChildrenOnly)
               : nullptr;
}

}  // namespace

void DeclareFreeTextField(QWidget* field, const kelvor::CTextRule& rule) {
  if (!field) return;
  DeclareTextField(field);
  if (CTextFieldKeeper* keeper = KeeperOf(field)) keeper->SetRule(rule);
  else if (qobject_cast<QLineEdit*>(field) || qobject_cast<QPlainTextEdit*>(field)) new CTextFieldKeeper(field, rule);
}

const kelvor::CTextRule* TextRuleOf(const QWidget* field) {
  const CTextFieldKeeper* keeper = KeeperOf(field);
  return keeper ? &keeper->Rule() : nullptr;
}

void SetFieldText(QWidget* field, std::string_view utf8) {
  if (CTextFieldKeeper* keeper = KeeperOf(field)) {
    keeper->Load(std::string(utf8));
  } else if (auto* line = qobject_cast<QLineEdit*>(field)) {
    line->setText(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    line->setModified(false);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) {
    plain->setPlainText(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    plain->document()->setModified(false);
  }
}

void SetFieldText(QWidget* field, std::string&& utf8) {
  if (CTextFieldKeeper* keeper = KeeperOf(field)) keeper->Load(std::move(utf8));
  else SetFieldText(field, std::string_view(utf8));
}

std::string FieldText(const QWidget* field) {
  if (const CTextFieldKeeper* keeper = KeeperOf(field)) return keeper->Window().Text();
  if (const auto* line = qobject_cast<const QLineEdit*>(field)) return line->text().toStdString();
  if (const auto* plain = qobject_cast<const QPlainTextEdit*>(field)) return plain->toPlainText().toStdString();
  return {};
}

void CFreeTextPlainEdit::insertFromMimeData(const QMimeData* source) {
  CTextFieldKeeper* keeper = KeeperOf(this);
  // A short text goes in as the edit puts it (its own undo step and all).
  if (!keeper || !source || !source->hasText() || std::size_t(source->text().size()) <= CTextWindow::kLongestWhole) {
    QPlainTextEdit::insertFromMimeData(source);
    return;
  }
  keeper->ReplaceSelection(source->text());
}

bool IsFieldTextWindowed(const QWidget* field) {
  const CTextFieldKeeper* keeper = KeeperOf(field);
  return keeper && keeper->Window().IsWindowed();
}
