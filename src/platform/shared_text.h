#pragma once
// A text that never changes once made, shared by whoever holds it: the document's free texts of
// any length (a flow group's title and description, a route's name, ...). Copying one costs a
// count, not the text: an undo snapshot keeps the document's texts by reference instead of
// writing megabytes of them at every edit, and a snapshot read back hands them to the document
// the same way. Assigning a new text replaces the reference; the old text stays whole for those
// that still hold it. Safe to hold and read on several threads at once.
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelvor {

class CSharedText {
public:
  CSharedText() = default;
  // NOLINTNEXTLINE(google-explicit-constructor): stands where a std::string stood.
  CSharedText(std::string text) {
    if (!text.empty()) m_text = std::make_shared<const CBody>(std::move(text));
  }
  // NOLINTNEXTLINE(google-explicit-constructor)
  CSharedText(const char* text) : CSharedText(std::string(text ? text : "")) {}

  const std::string& str() const { return m_text ? m_text->text : Empty(); }
  // NOLINTNEXTLINE(google-explicit-constructor): read wherever a const std::string& is.
  operator const std::string&() const { return str(); }
  std::size_t size() const { return str().size(); }
  bool empty() const { return !m_text; }
  const char* c_str() const { return str().c_str(); }
  const char* data() const { return str().data(); }

  // Whether both hold the very same text (not merely equal ones).
  bool SharesWith(const CSharedText& other) const { return m_text == other.m_text; }
  // Whether the text is plain ASCII without line breaks (found once for each text, then kept).
  bool IsPlainSingleLine() const;
  // The same for every holder of this very text; null for the empty text.
  const void* Identity() const { return m_text.get(); }

  friend bool operator==(const CSharedText& a, const CSharedText& b) {
    return a.m_text == b.m_text || a.str() == b.str();
  }
  friend bool operator!=(const CSharedText& a, const CSharedText& b) { return !(a == b); }
  friend bool operator==(const CSharedText& a, const std::string& b) { return a.str() == b; }
  friend bool operator==(const std::string& a, const CSharedText& b) { return a == b.str(); }
  friend bool operator!=(const CSharedText& a, const std::string& b) { return a.str() != b; }
  friend bool operator!=(const std::string& a, const CSharedText& b) { return a != b.str(); }
  friend bool operator==(const CSharedText& a, const char* b) { return a.str() == b; }
  friend bool operator!=(const CSharedText& a, const char* b) { return a.str() != b; }

private:
  struct CBody {
    explicit CBody(std::string t) : text(std::move(t)) {}
    std::string text;
    // -1 not yet looked at, 0 no, 1 yes.
    mutable std::atomic<int> plain{-1};
  };
  static const std::string& Empty();
  std::shared_ptr<const CBody> m_text;
};

// The texts an undo snapshot keeps by reference, in the order its lines name them.
using CSharedTexts = std::vector<CSharedText>;

}  // namespace kelvor
