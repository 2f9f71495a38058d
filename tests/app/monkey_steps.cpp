/*
 * Turns a seed and a step index into a step, and turns lists of step indices into text and back.
 * MakeStep draws its numbers in a fixed order from a small generator whose state is local to the
 * call, so the same seed and index give the same step however many were made before. ShrinkFailing
 * works on bare indices and learns about a failure only through its callback. Nothing here keeps
 * state between calls.
 */
#include "monkey_steps.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace monkey {
namespace {

// Moves the caller's state on and returns a mix of it, so successive calls on one state give
// successive draws.
std::uint64_t SplitMix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// How often each kind comes, in the order of EStepKind: mostly the mouse in the views and the
// menus, as a person's hour goes, and now and then an errand.
constexpr int kWeights[] = {20, 9, 10, 24, 9, 9, 10, 6, 3, 5, 3, 2, 8};
// Catches a kind added without a weight, but not weights in the wrong order.
static_assert(std::size(kWeights) == static_cast<std::size_t>(EStepKind::Count));

constexpr const char* kNames[] = {"menu", "shortcut", "button", "mouse",   "keys",    "type",
                                  "widget", "window",  "undo",   "file",   "transyt", "report", "errand"};
static_assert(std::size(kNames) == static_cast<std::size_t>(EStepKind::Count));

}  // namespace

CStep MakeStep(std::uint64_t seed, int index) {
  // The index goes into the starting state, so no earlier step has to be made first. The order of
  // the draws below is part of what a seed means: a draw added or moved changes the steps of every
  // seed.
  std::uint64_t state = seed * 0x2545F4914F6CDD1Dull + static_cast<std::uint64_t>(index) + 1;
  SplitMix(state);
  CStep step;
  step.index = index;
  int total = 0;
  for (int w : kWeights) total += w;
  // The weights add up to 118. A pick of 35 passes Menu (20, leaving 15) and Shortcut (9, leaving
  // 6) and stops at BarButton, as 6 is below 10.
  int pick = static_cast<int>(SplitMix(state) % static_cast<std::uint64_t>(total));
  int kind = 0;
  while (pick >= kWeights[kind]) pick -= kWeights[kind++];
  step.kind = static_cast<EStepKind>(kind);
  step.a = static_cast<std::uint32_t>(SplitMix(state) % 1024);
  step.b = static_cast<std::uint32_t>(SplitMix(state) % 1024);
  step.c = static_cast<std::uint32_t>(SplitMix(state) % 1024);
  step.d = static_cast<std::uint32_t>(SplitMix(state) % 1024);
  step.answerSeed = SplitMix(state);
  return step;
}

const char* KindName(EStepKind kind) {
  const auto i = static_cast<std::size_t>(kind);
  return i < std::size(kNames) ? kNames[i] : "?";
}

std::string Describe(const CStep& step) {
  return std::to_string(step.index) + " " + KindName(step.kind) + " " + std::to_string(step.a) + " " +
         std::to_string(step.b) + " " + std::to_string(step.c) + " " + std::to_string(step.d);
}

// Joins neighbours that go up by one: 3, 17, 40, 41 becomes "3,17,40-41". The order is kept, and
// an empty list gives an empty text, which ParseIndices refuses.
std::string FormatIndices(const std::vector<int>& indices) {
  std::string text;
  for (std::size_t i = 0; i < indices.size();) {
    std::size_t j = i;
    while (j + 1 < indices.size() && indices[j + 1] == indices[j] + 1) ++j;
    if (!text.empty()) text += ',';
    text += std::to_string(indices[i]);
    if (j > i) text += '-' + std::to_string(indices[j]);
    i = j + 1;
  }
  return text;
}

// When it returns false, indices may hold what was read before the fault: "3,x" leaves 3 in it.
bool ParseIndices(const std::string& text, std::vector<int>& indices) {
  indices.clear();
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    int first = 0;
    auto [q, ec] = std::from_chars(p, end, first);
    if (ec != std::errc() || first < 0) return false;
    int last = first;
    if (q < end && *q == '-') {
      auto [r, ec2] = std::from_chars(q + 1, end, last);
      if (ec2 != std::errc() || last < first) return false;
      q = r;
    }
    for (int i = first; i <= last; ++i) indices.push_back(i);
    if (q == end) return true;
    // A comma is followed by another index.
    if (*q != ',' || q + 1 == end) return false;
    p = q + 1;
  }
  // Reached only for an empty text.
  return !indices.empty();
}

std::vector<int> ShrinkFailing(const std::vector<int>& steps, const std::function<bool(const std::vector<int>&)>& fails,
                               int maxTries) {
  std::vector<int> current = steps;
  int tries = 0;
  std::size_t chunks = 2;
  while (current.size() >= 2 && tries < maxTries) {
    chunks = std::min(chunks, current.size());
    const std::size_t size = current.size();
    bool reduced = false;
    // A chunk alone, then everything but a chunk (with two chunks, that is the other chunk).
    for (int pass = 0; pass < (chunks > 2 ? 2 : 1) && !reduced; ++pass) {
      for (std::size_t k = 0; k < chunks && tries < maxTries; ++k) {
        // Chunks differ by at most one step: 5 steps in 2 chunks are 0-1 and 2-4.
        const std::size_t from = size * k / chunks, to = size * (k + 1) / chunks;
        std::vector<int> trial;
        if (pass == 0) {
          trial.assign(current.begin() + static_cast<std::ptrdiff_t>(from),
                       current.begin() + static_cast<std::ptrdiff_t>(to));
        } else {
          trial.assign(current.begin(), current.begin() + static_cast<std::ptrdiff_t>(from));
          trial.insert(trial.end(), current.begin() + static_cast<std::ptrdiff_t>(to), current.end());
        }
        if (trial.empty() || trial.size() == size) continue;
        ++tries;
        if (fails(trial)) {
          current = std::move(trial);
          // After dropping one chunk the others keep their size: 8 steps in 4 chunks become 6 in
          // 3.
          chunks = pass == 0 ? 2 : std::max<std::size_t>(chunks - 1, 2);
          reduced = true;
          break;
        }
      }
    }
    if (!reduced) {
      // Chunks of one step have been tried, so no finer split is left.
      if (chunks >= size) break;
      chunks = std::min(size, chunks * 2);
    }
  }
  return current;
}

}  // namespace monkey
