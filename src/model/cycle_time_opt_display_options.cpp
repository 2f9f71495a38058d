/*
 * Keeps the entries chosen for display, one per key with a highlight flag, together with a
 * saturation threshold. A reset leaves the network total as the sole entry. The iterator walks the
 * entries both ways and needs First or Last before Next or Prev.
 */
#include "model/cycle_time_opt_display_options.h"

#include <iterator>

#include "model/model_common.h"

void CCycleTimeOptDisplayOptions::ResetDisplayedNodes() {
  m_displayedNodes.clear();
  AddDisplayedNode(kNetworkTotal, false);
}

void CCycleTimeOptDisplayOptions::AddDisplayedNode(int key, bool highlight) {
  // An existing entry is kept with its old highlight; adding the key again does not change it.
  m_displayedNodes.try_emplace(key, CDisplayedNode{key, highlight});
}

void CCycleTimeOptDisplayOptions::RemoveDisplayedNode(int key) { m_displayedNodes.erase(key); }

CCycleTimeOptDisplayOptions::CDisplayedNode* CCycleTimeOptDisplayOptions::FindDisplayedNode(int key) {
  auto it = m_displayedNodes.find(key);
  return it == m_displayedNodes.end() ? nullptr : &it->second;
}

const CCycleTimeOptDisplayOptions::CDisplayedNode* CCycleTimeOptDisplayOptions::FindDisplayedNode(int key) const {
  auto it = m_displayedNodes.find(key);
  return it == m_displayedNodes.end() ? nullptr : &it->second;
}

const CCycleTimeOptDisplayOptions::CDisplayedNode* CCycleTimeOptDisplayOptions::CDisplayedNodeIter::First() {
  m_it = m_map->begin();
  m_valid = m_it != m_map->end();
  return m_valid ? &m_it->second : nullptr;
}

const CCycleTimeOptDisplayOptions::CDisplayedNode* CCycleTimeOptDisplayOptions::CDisplayedNodeIter::Next() {
  // Stops a step past the end; after that only First or Last restarts the walk.
  if (!m_valid) return nullptr;
  ++m_it;
  m_valid = m_it != m_map->end();
  return m_valid ? &m_it->second : nullptr;
}

const CCycleTimeOptDisplayOptions::CDisplayedNode* CCycleTimeOptDisplayOptions::CDisplayedNodeIter::Last() {
  // An empty map has no entry before its end, so this test must come first.
  m_valid = !m_map->empty();
  if (!m_valid) return nullptr;
  m_it = std::prev(m_map->end());
  return &m_it->second;
}

const CCycleTimeOptDisplayOptions::CDisplayedNode* CCycleTimeOptDisplayOptions::CDisplayedNodeIter::Prev() {
  // Validity is tested first, as the position means nothing before First or Last.
  if (!m_valid || m_it == m_map->begin()) {
    m_valid = false;
    return nullptr;
  }
  --m_it;
  return &m_it->second;
}

std::string CCycleTimeOptDisplayOptions::SaturationThresholdError(int percent) {
  // Zero is accepted and there is no upper limit; an empty text means no objection.
  return percent < 0 ? "Degree of saturation threshold must not be negative" : std::string();
}

void CCycleTimeOptDisplayOptions::SetSaturationThreshold(int percent, bool validate) {
  if (validate) RefuseIf(SaturationThresholdError(percent));
  m_saturationThreshold = percent;
}
