// The integrity value formed while writing a run of cards equals the one formed from the same
// cards read back, compound records and text with high bytes included, whatever the line ends.
#include <gtest/gtest.h>

#include "card_test_support.h"
#include "cards/card_file_integrity.h"
#include "cards/card_kelvor_text.h"
#include "cards/card_link.h"
#include "cards/card_network.h"
#include "cards/card_node.h"
#include "cards/card_schema.h"

namespace {

// Reads the cards in the order WriteAll writes them and forms the integrity value.
int ReadAll(const std::string& bytes) {
  CCardStreamMemory stream(bytes);
  CIntegrityTotal total;
  total.Add(CCardSchema(stream).GetChecksum());
  total.Add(CCardKelvorNetwork(stream).GetChecksum());  // a plain, unreduced sum
  for (int i = 0; i < 3; ++i) total.Add(CCardKelvorText(stream).GetChecksum());
  total.Add(CCardKelvorNode(stream).GetChecksum());
  total.Add(CCardMasterLink(stream).GetChecksum());
  EXPECT_EQ(CCardFileIntegrity(stream).GetValue(), total.Value());
  return total.Value();
}

}  // namespace

TEST(CardIntegrity, WrittenAndReadIntegrityValuesAgree) {
  std::string bytes;
  CCardOutputMemory output(bytes);
  CIntegrityTotal total;
  CNetworkParameterValues parameters;
  parameters.flowGroupCount = 1;
  parameters.valueOfDelay = 99999;
  total.Add(CCardSchema("2.13").Write(output));
  total.Add(CCardKelvorNetwork(1, 0, 1, parameters).Write(output));
  const std::string heavy(300, '\xC3');  // many high bytes: negative sums
  for (const std::string& text : {std::string("Project"), std::string("Notes\r\nmore"), heavy})
    total.Add(CCardKelvorText(text).Write(output));
  CNodeRecordCounts counts;
  counts.diameter = 150;
  total.Add(CCardKelvorNode(1, 1, {7}, counts, CCardPoint(true, 100, 200)).Write(output));
  total.Add(CCardMasterLink(7, 1, CCardVector(true, {0, 0}, {500, 0}), {}, {}).Write(output));
  CCardFileIntegrity(total.Value()).Write(output);

  EXPECT_EQ(ReadAll(bytes), total.Value());

  // The same file with LF line ends gives the same value.
  std::string lfOnly;
  for (char c : bytes)
    if (c != '\r') lfOnly += c;
  EXPECT_EQ(ReadAll(lfOnly), total.Value());
}
