#pragma once
// The two cards that open a document: SCHEM (the document schema, "2.13" or the older "2.9")
// and KVERS (the product version of the program that wrote it). Both are the tag followed by
// free text from column 6; neither has a field that can overflow.
#include <string>
#include <string_view>

#include "cards/card_tagged_text.h"

// The schema this program writes and reads, and the older one it can also write.
inline constexpr std::string_view kCurrentDocumentSchema = "2.13";
inline constexpr std::string_view kOlderDocumentSchema = "2.9";

// A schema as two integers, compared major first: 2.13 is later than 2.9.
struct CDocumentSchemaVersion {
  int major = 0;
  int minor = 0;

  // Split at the first '.', each part read by atoi rules; a text without '.' gives major 0
  // and the whole text as the minor number.
  static CDocumentSchemaVersion Parse(std::string_view text);
  // The schema is a.b or later.
  bool IsAtLeast(int a, int b) const { return major > a || (major == a && minor >= b); }
  bool IsLaterThan(const CDocumentSchemaVersion& other) const {
    return major > other.major || (major == other.major && minor > other.minor);
  }
};

class CCardSchema : public CCardTaggedText {
public:
  explicit CCardSchema(std::string schema) : CCardTaggedText("SCHEM", std::move(schema)) {}
  explicit CCardSchema(CCardStream& stream) : CCardTaggedText("SCHEM", stream) {}

  const std::string& GetSchema() const { return GetText(); }
};

class CCardVersion : public CCardTaggedText {
public:
  // The version text: four numbers, each after the first preceded by a comma and a blank.
  explicit CCardVersion(std::string version) : CCardTaggedText("KVERS", std::move(version)) {}
  explicit CCardVersion(CCardStream& stream) : CCardTaggedText("KVERS", stream) {}

  const std::string& GetVersion() const { return GetText(); }
};
