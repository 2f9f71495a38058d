#include "cards/card.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "cards/card_errors.h"
#include "cards/card_output.h"
#include "cards/card_stream.h"
#include "cards/file_data_errors.h"
#include "platform/diagram_line.h"
#include "platform/text_encoding.h"

namespace {

bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Largest and smallest values a right-aligned field of `width` columns holds.
long long FieldMax(int width) {
  long long max = 1;
  for (int i = 0; i < width && max < LLONG_MAX / 10; ++i) max *= 10;
  return max - 1;
}
long long FieldMin(int width) { return width <= 1 ? 0 : -FieldMax(width - 1); }

std::string_view TagName(std::string_view tag) {
  while (!tag.empty() && tag.back() == ' ') tag.remove_suffix(1);
  return tag;
}

void AppendRightAligned(std::string& line, long long value, int width) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  const int length = int(result.ptr - digits);
  if (length < width) line.append(std::size_t(width - length), ' ');
  line.append(digits, std::size_t(length));
}

std::string PaddedTag(std::string_view tag) {
  std::string padded(tag);
  if (padded.size() < 5) padded.resize(5, ' ');
  return padded;
}

}  // namespace

// ---- reading fields ----

std::string_view CCardFields::Field(int column, int width) const {
  if (column < 1 || width <= 0) return {};
  const std::size_t offset = std::size_t(column - 1);
  if (offset >= m_record.size()) return {};
  return m_record.substr(offset, std::size_t(width));
}

int CCardFields::ParseInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value <= LLONG_MAX / 100) value = value * 10 + (text[i] - '0');
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return int(value);
}

double CCardFields::ParseDecimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  double value = 0.0;
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  if (first < last && *first != '+' && *first != '-') {
    const auto result = std::from_chars(first, last, value, std::chars_format::fixed);
    if (result.ec != std::errc()) value = 0.0;
  }
  return negative ? -value : value;
}

int CCardFields::Int(int column, int width) const { return ParseInt(Field(column, width)); }

int CCardFields::FieldsOnLine(int column, int width) const {
  if (column < 1 || width <= 0 || column > Length()) return 0;
  return (Length() - column) / width + 1;
}

std::vector<int> CCardFields::IntList(int column, int count) const {
  std::vector<int> values;
  count = std::min(count, FieldsOnLine(column, 5));
  if (count <= 0) return values;
  values.reserve(std::size_t(count));
  for (int i = 0; i < count; ++i) values.push_back(Int(column + 5 * i, 5));
  return values;
}

int CCardFields::IntIfPresent(int column, int width, int fallback) const {
  return HasField(column, width) ? Int(column, width) : fallback;
}

double CCardFields::Decimal(int column, int width) const { return ParseDecimal(Field(column, width)); }

std::string_view CCardFields::StoredText(int column) const {
  if (column < 1 || std::size_t(column - 1) >= m_record.size()) return {};
  return m_record.substr(std::size_t(column - 1));
}

std::string CCardFields::Text(int column) const { return kelvor::Cp1252ToUtf8(StoredText(column)); }

// ---- writing fields ----

std::string& CCardLineWriter::Line() {
  if (m_records.empty()) m_records.emplace_back();
  return m_records.back();
}

CCardLineWriter& CCardLineWriter::Begin(std::string_view tag) {
  m_tag = std::string(TagName(tag));
  // Most lines are a few dozen columns: one allocation instead of several as the line grows.
  std::string line;
  line.reserve(96);
  line = PaddedTag(tag);
  m_records.push_back(std::move(line));
  return *this;
}

CCardLineWriter& CCardLineWriter::Int(long long value, int width) {
  if (value > FieldMax(width) || value < FieldMin(width))
    throw errCardFieldOverflow(m_tag, Column(), width, value);
  AppendRightAligned(Line(), value, width);
  return *this;
}

CCardLineWriter& CCardLineWriter::ClampedInt(long long value, int width) {
  const long long max = FieldMax(width);
  const long long min = FieldMin(width);
  if (value > max || value < min) {
    const long long written = value > max ? max : min;
    Warn("The value " + std::to_string(value) + " does not fit in columns " +
             std::to_string(Column()) + "-" + std::to_string(Column() + width - 1) + " of the " +
             m_tag + " card and was saved as " + std::to_string(written) + ".",
         Column());
    value = written;
  }
  AppendRightAligned(Line(), value, width);
  return *this;
}

CCardLineWriter& CCardLineWriter::ClampedDecimal(double value, int width, int decimals) {
  const auto fixed = [decimals](double v) {
    char digits[400];
    const auto result = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, decimals);
    return std::string(digits, result.ptr);
  };
  const auto signed_ = [&fixed](double v) { return (std::signbit(v) ? "" : " ") + fixed(v); };
  std::string text = signed_(value);
  if (!std::isfinite(value) || int(text.size()) > width) {
    const double limit = double(FieldMax(width - decimals - 2));  // sign, point and decimals take the rest
    const double written = std::isnan(value) ? 0.0 : (value > 0 ? limit : -limit);
    text = signed_(written);
    Warn("The value " + fixed(value) + " does not fit in columns " + std::to_string(Column()) + "-" +
             std::to_string(Column() + width - 1) + " of the " + m_tag + " card and was saved as " +
             fixed(written) + ".",
         Column());
  }
  if (int(text.size()) < width) Line().append(std::size_t(width) - text.size(), ' ');
  Line() += text;
  return *this;
}

CCardLineWriter& CCardLineWriter::Text(std::string_view utf8) {
  std::string stored = kelvor::Utf8ToCp1252(utf8);
  bool hadBreak = false;
  for (char& c : stored) {
    if (c == '\r' || c == '\n') {
      c = ' ';
      hadBreak = true;
    }
  }
  if (hadBreak)
    Warn("A line break in the text of the " + m_tag + " card was saved as a blank.", Column());
  Line() += stored;
  return *this;
}

CCardLineWriter& CCardLineWriter::PaddedText(std::string_view utf8, int width) {
  const int start = Column();
  Text(utf8);
  std::string& line = Line();
  const std::size_t end = std::size_t(start - 1 + width);
  if (line.size() < end) line.resize(end, ' ');
  return *this;
}

CCardLineWriter& CCardLineWriter::Stored(std::string_view bytes) {
  Line().append(bytes);
  return *this;
}

long long CCardLineWriter::TruncateToInteger(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 9.0e18) return LLONG_MAX;
  if (value <= -9.0e18) return LLONG_MIN;
  return static_cast<long long>(value);
}

void CCardLineWriter::Warn(std::string message, int column) {
  if (!m_warnings) return;
  CFileDataError* warning = m_warnings->AddError(std::move(message), CFileDataError::Warning);
  warning->Card = m_tag;
  warning->Field = column;
}

// ---- the card base ----

int CCard::LineChecksum(std::string_view record) {
  long long sum = 0;
  for (char c : record) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    sum += static_cast<signed char>(c);
  }
  return ReduceChecksum(sum);
}

int CCard::Write(CCardOutput& output) {
  CCardLineWriter writer(output.Warnings);
  FormatRecords(writer);
  long long sum = 0;
  for (const std::string& record : writer.Records()) {
    output.WriteRecord(record);
    sum += LineChecksum(record);
  }
  m_checksum = ReduceChecksum(sum);
  return m_checksum;
}

void CCard::GetRecords(std::vector<std::string>& records, CFileDataErrors* warnings) const {
  CCardLineWriter writer(warnings);
  FormatRecords(writer);
  for (std::string& record : writer.Records()) records.push_back(std::move(record));
}

void CCard::GetLines(std::vector<std::string>& lines, CFileDataErrors* warnings) const {
  CCardLineWriter writer(warnings);
  FormatRecords(writer);
  for (const std::string& record : writer.Records()) lines.push_back(kelvor::Cp1252ToUtf8(record));
}

void CCard::Parse(std::string_view line) {
  const std::string record = kelvor::Utf8ToCp1252(line);
  ParseRecord(CCardFields(record));
}

void CCard::Read(CCardStream& stream) {
  std::string record;
  stream.ReadRecord(record);
  m_checksum += LineChecksum(record);
  ParseRecord(CCardFields(record));
}

int CCard::ReadCoordinate(const CCardFields& fields, const CCardCoordinateLayout& layout, int index) {
  const int value = layout.Read(fields, index);
  if (value >= -kDiagramExtent && value <= kDiagramExtent) return value;
  const int read = value > 0 ? kDiagramExtent : -kDiagramExtent;
  m_clamped.push_back({layout.Column(index), layout.Width(), value, read});
  m_clampedTag = std::string(TagName(fields.Field(1, 5)));
  return read;
}

void CCard::RecordClampedValues(CFileDataErrors& problems) const {
  for (const CCardClampedValue& c : m_clamped) {
    CFileDataError* warning = problems.AddError(
        "The value " + std::to_string(c.value) + " in columns " + std::to_string(c.column) + "-" +
            std::to_string(c.column + c.width - 1) + " of the " + m_clampedTag +
            " card lies outside the diagram and was read as " + std::to_string(c.read) + ".",
        CFileDataError::Warning);
    warning->Card = m_clampedTag;
    warning->Field = c.column;
  }
}

bool CCard::HasTag(const CCardFields& fields, std::string_view tag) {
  const std::string padded = PaddedTag(tag);
  return fields.Length() >= 5 && fields.Record().substr(0, 5) == padded;
}

void CCard::ExpectTag(const CCardFields& fields, std::string_view tag) {
  if (!HasTag(fields, tag)) throw errExpectedCardNotFound(errExpectedCardNotFound::MessageForTag(tag));
}

void CCard::ExpectTag(const CCardFields& fields, std::string_view tag, const std::string& message) {
  if (!HasTag(fields, tag)) throw errExpectedCardNotFound(message);
}
