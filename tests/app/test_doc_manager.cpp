// The names the file dialogs propose and the names they hand back.
#include <gtest/gtest.h>

#include "app/kelvor_doc_manager.h"

// Extensions are cut and added by text alone: a bare dot counts as an empty extension, and an
// empty name stays empty.
TEST(DocManager, ProposedAndChosenNames) {
  struct Case {
    const char* in;
    const char* stripped;
  } strip[] = {{"net.kvr", "net"}, {"/a/net.dat", "/a/net"}, {"plan.", "plan"}, {"plan", "plan"}, {"", ""}, {".kvr", ""}};
  for (const auto& c : strip) EXPECT_EQ(StripProposedExtension(c.in), c.stripped) << c.in;
  struct Fix {
    const char* in;
    const char* out;
  } fix[] = {{"plan", "plan.kvr"}, {"plan.", "plan.kvr"}, {"plan.txt", "plan.txt"}, {"/a/b.c/plan", "/a/b.c/plan.kvr"}};
  // The dot in the folder b.c is no extension, so kvr is still added.
  for (const auto& c : fix) EXPECT_EQ(FixChosenExtension(c.in, "kvr"), c.out) << c.in;
}
