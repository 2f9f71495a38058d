#include "model/labels.h"

#include <algorithm>

void CLabel::SetText(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) {
    m_text = "(blank)";
    return;
  }
  const auto last = text.find_last_not_of(" \t");
  m_text = text.substr(first, last - first + 1);
  // Keep at most 50 characters, not cutting a UTF-8 sequence in two.
  std::size_t chars = 0, i = 0;
  while (i < m_text.size()) {
    if (chars == 50) {
      m_text.resize(i);
      break;
    }
    unsigned char c = static_cast<unsigned char>(m_text[i]);
    i += c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    ++chars;
  }
}

void CLabel::SetHeight(int height) { m_height = std::clamp(height, 10, 1000); }

CLabels::~CLabels() { DeleteAllLabels(); }

CLabel* CLabels::InsertLabel(int position) {
  if (position < 1 || position > 99) return nullptr;
  while (GetCount() < position - 1) InsertLabel(GetCount() + 1);
  auto* label = new CLabel(this, m_nextId++, position);
  m_labels.insert(m_labels.begin() + (position - 1), label);
  m_byId[label->m_id] = label;
  for (std::size_t i = static_cast<std::size_t>(position); i < m_labels.size(); ++i) m_labels[i]->m_position += 1;
  return label;
}

bool CLabels::DeleteLabel(int position) {
  if (position < 1 || position > GetCount()) return false;
  CLabel* label = m_labels[static_cast<std::size_t>(position - 1)];
  m_byId.erase(label->m_id);
  m_labels.erase(m_labels.begin() + (position - 1));
  for (std::size_t i = static_cast<std::size_t>(position - 1); i < m_labels.size(); ++i) m_labels[i]->m_position -= 1;
  delete label;
  return true;
}

void CLabels::DeleteAllLabels() {
  while (!m_labels.empty()) DeleteLabel(GetCount());
}

CLabel* CLabels::GetLabel(int position) const {
  if (position < 1 || position > GetCount()) return nullptr;
  return m_labels[static_cast<std::size_t>(position - 1)];
}

CLabel* CLabels::FindLabelById(int id) const {
  auto it = m_byId.find(id);
  return it == m_byId.end() ? nullptr : it->second;
}
