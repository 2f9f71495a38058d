// The monkey's steps as data and the shrinking of a failing run (tests/app/monkey_steps.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "monkey_steps.h"

using namespace monkey;

namespace {
bool Same(const CStep& x, const CStep& y) {
  return x.index == y.index && x.kind == y.kind && x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d &&
         x.answerSeed == y.answerSeed;
}
bool Contains(const std::vector<int>& steps, std::initializer_list<int> wanted) {
  return std::all_of(wanted.begin(), wanted.end(),
                     [&](int w) { return std::find(steps.begin(), steps.end(), w) != steps.end(); });
}
}  // namespace

// A step is made from the seed and its index alone, so a subsequence replays the same steps; the
// kinds all come up in a short run, and other seeds make other runs.
TEST(MonkeySteps, AStepDependsOnlyOnItsSeedAndIndex) {
  std::set<EStepKind> kinds;
  int differ = 0;
  for (int i = 0; i < 2000; ++i) {
    const CStep step = MakeStep(7, i);
    EXPECT_TRUE(Same(step, MakeStep(7, i)));
    EXPECT_LT(step.a, 1024u);
    kinds.insert(step.kind);
    differ += !Same(step, MakeStep(8, i)) ? 1 : 0;
  }
  // Made out of order, as a replay of chosen steps makes them.
  const CStep late = MakeStep(7, 1999);
  EXPECT_TRUE(Same(MakeStep(7, 1999), late));
  EXPECT_EQ(kinds.size(), static_cast<std::size_t>(EStepKind::Count));
  EXPECT_GT(differ, 1990);
  EXPECT_EQ(Describe(MakeStep(3, 12)).rfind("12 ", 0), 0u);
}

TEST(MonkeySteps, IndexListsReadBackAndBadOnesAreRefused) {
  const std::vector<int> steps = {0, 3, 4, 5, 9, 17, 18};
  EXPECT_EQ(FormatIndices(steps), "0,3-5,9,17-18");
  std::vector<int> read;
  ASSERT_TRUE(ParseIndices("0,3-5,9,17-18", read));
  EXPECT_EQ(read, steps);
  for (const char* bad : {"", "x", "3,", "5-2", "-1", "3;4", "1,,2"}) EXPECT_FALSE(ParseIndices(bad, read)) << bad;
}

// The shrinking finds the few steps a failure needs, wherever they lie in a long run.
TEST(MonkeySteps, ShrinkingKeepsOnlyTheStepsTheFailureNeeds) {
  std::vector<int> run(300);
  for (int i = 0; i < 300; ++i) run[i] = i;
  const struct {
    const char* name;
    std::function<bool(const std::vector<int>&)> fails;
    std::vector<int> expected;
  } cases[] = {
      {"one step", [](const std::vector<int>& s) { return Contains(s, {211}); }, {211}},
      {"two steps far apart", [](const std::vector<int>& s) { return Contains(s, {4, 297}); }, {4, 297}},
      {"three neighbours", [](const std::vector<int>& s) { return Contains(s, {150, 151, 152}); }, {150, 151, 152}},
      {"the last step after the first",
       [](const std::vector<int>& s) { return Contains(s, {0, 299}); }, {0, 299}},
  };
  for (const auto& c : cases) {
    int tries = 0;
    const std::vector<int> shrunk = ShrinkFailing(
        run,
        [&](const std::vector<int>& s) {
          ++tries;
          return c.fails(s);
        },
        500);
    EXPECT_EQ(shrunk, c.expected) << c.name;
    EXPECT_TRUE(c.fails(shrunk)) << c.name;
    EXPECT_LT(tries, 200) << c.name;
  }
}

// A bound on the tries stops the shrinking with a sequence that still fails.
TEST(MonkeySteps, ShrinkingStopsAtItsBoundWithAFailingSequence) {
  std::vector<int> run(1000);
  for (int i = 0; i < 1000; ++i) run[i] = i;
  auto fails = [](const std::vector<int>& s) { return Contains(s, {10, 500, 990}); };
  int tries = 0;
  const std::vector<int> shrunk = ShrinkFailing(
      run,
      [&](const std::vector<int>& s) {
        ++tries;
        return fails(s);
      },
      10);
  EXPECT_LE(tries, 10);
  EXPECT_TRUE(fails(shrunk));
  EXPECT_LT(shrunk.size(), run.size());
}
