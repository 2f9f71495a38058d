// The short sequence kept inside its owner, against a plain vector: random inserts and erases that
// cross the room kept in the object in both directions, with strings, whose moves leave a mark.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/inline_vector.h"

namespace {
template <class T, std::size_t N>
std::vector<T> Contents(const CInlineVector<T, N>& v) {
  return std::vector<T>(v.begin(), v.end());
}
}  // namespace

TEST(InlineVector, MatchesAVectorThroughInsertsAndErasesEitherSideOfItsRoom) {
  CInlineVector<std::string, 3> v;
  std::vector<std::string> model;
  std::mt19937 random(20261217);
  for (int step = 0; step < 4000; ++step) {
    // Grows to about eight and back to nothing, over and over.
    const bool grow = model.empty() || (model.size() < 8 && random() % 100 < ((step / 200) % 2 ? 35 : 65));
    if (grow) {
      const std::size_t at = random() % (model.size() + 1);
      const std::string value = "value " + std::to_string(step);
      auto placed = v.insert(v.begin() + at, value);
      model.insert(model.begin() + std::ptrdiff_t(at), value);
      ASSERT_EQ(*placed, value) << "step " << step;
      ASSERT_EQ(placed - v.begin(), std::ptrdiff_t(at));
    } else {
      const std::size_t at = random() % model.size();
      auto after = v.erase(v.begin() + at);
      model.erase(model.begin() + std::ptrdiff_t(at));
      ASSERT_EQ(after - v.begin(), std::ptrdiff_t(at)) << "step " << step;
      if (at < model.size()) {
        ASSERT_EQ(*after, model[at]);
      }
    }
    ASSERT_EQ(Contents(v), model) << "step " << step;
    ASSERT_EQ(v.size(), model.size());
    ASSERT_EQ(v.empty(), model.empty());
  }
  v.clear();
  EXPECT_TRUE(v.empty());
  EXPECT_EQ(v.begin(), v.end());
  v.emplace(v.begin(), "again");
  EXPECT_EQ(Contents(v), std::vector<std::string>{"again"});
}
