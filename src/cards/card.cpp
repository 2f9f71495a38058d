/*
 * Reads fixed-column card lines into numbers and text, and writes them back with their checksums.
 * On the way in, CCard::Read or Parse wraps one line in a CCardFields and hands it to the derived
 * card's ParseRecord; fields whose text disagrees with the number read go to the innermost
 * CCardReadNotes open on the thread. On the way out, the derived FormatRecords fills one
 * CCardLineWriter buffer field by field while the checksum weights are added up. Closing a line
 * appends CR LF and folds its reduced sum into the card's, so Written and WrittenChecksum both
 * close an open line first.
 */
#include "cards/card.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "cards/card_errors.h"
#include "cards/card_output.h"
#include "cards/card_stream.h"
#include "cards/file_data_errors.h"
#include "platform/diagram_line.h"
#include "platform/large_buffer.h"
#include "platform/text_encoding.h"

namespace {

// Tab to CR plus the blank, as isspace has it in the C locale. Comparing directly avoids passing
// it a negative char, which is undefined.
bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Largest and smallest values a right-aligned field of `width` columns holds (at most eighteen
// nines: wider fields hold what a long long does with room to spare).
constexpr long long kFieldMax[19] = {0,
                                     9,
                                     99,
                                     999,
                                     9999,
                                     99999,
                                     999999,
                                     9999999,
                                     99999999,
                                     999999999,
                                     9999999999,
                                     99999999999,
                                     999999999999,
                                     9999999999999,
                                     99999999999999,
                                     999999999999999,
                                     9999999999999999,
                                     99999999999999999,
                                     999999999999999999};
// Widths above 18 share the eighteen-nines limit, and a width of 0 or less holds only 0.
long long FieldMax(int width) { return width <= 0 ? 0 : kFieldMax[width < 18 ? width : 18]; }
// The minus sign costs a column: width 5 goes down to -9999 though it goes up to 99999, and width
// 1 holds no negative value.
long long FieldMin(int width) { return width <= 1 ? 0 : -FieldMax(width - 1); }

// Returns a view of the same bytes, so it lives no longer than the tag passed in.
std::string_view TagName(std::string_view tag) {
  while (!tag.empty() && tag.back() == ' ') tag.remove_suffix(1);
  return tag;
}

}  // namespace

// ---- reading fields ----

std::string_view CCardFields::Field(int column, int width) const {
  // Checked before the subtraction below, because column 0 would wrap to a huge unsigned offset.
  if (column < 1 || width <= 0) return {};
  const std::size_t offset = std::size_t(column - 1);
  // substr throws when the offset lies past the end; a field beyond a short line has to come back
  // empty instead.
  if (offset >= m_record.size()) return {};
  return m_record.substr(offset, std::size_t(width));
}

int CCardFields::ParseInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  // Steps over either sign but takes only one, so "+-5" stops at the minus and reads 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Further digits are dropped once the value passes LLONG_MAX / 100. That keeps the
    // multiplication from overflowing, and such a value is already far beyond the int range, so it
    // saturates below all the same.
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
  // from_chars accepts a minus of its own, so without this test "--5" would read as 5. The fixed
  // format leaves exponents alone: "1e3" reads 1.
  if (first < last && *first != '+' && *first != '-') {
    const auto result = std::from_chars(first, last, value, std::chars_format::fixed);
    if (result.ec != std::errc()) value = 0.0;
  }
  return negative ? -value : value;
}

int CCardFields::FieldsOnLine(int column, int width) const {
  if (column < 1 || width <= 0 || column > Length()) return 0;
  // Counts a last field that the line cuts short: on a line of 17 bytes, five-column fields from
  // column 6 begin at 6, 11 and 16, so (17 - 6) / 5 + 1 gives 3.
  return (Length() - column) / width + 1;
}

int CCardFields::IntByBytes(int column, int width) const {
  if (column >= 1 && width >= 1 && width <= 16 && std::size_t(column - 1) + std::size_t(width) <= m_record.size()) {
    const char* p = m_record.data() + (column - 1);
    const char* const end = p + width;
    while (p < end && *p == ' ') ++p;
    // An all-blank field is 0 and needs no note, so it can skip IntByRules.
    if (p == end) return 0;
    const bool negative = *p == '-';
    if (negative) ++p;
    // Nine digits reach at most 999,999,999, which fits an int, so the loop needs no overflow
    // check. A lone minus or a longer number goes on to the full rules.
    if (p < end && end - p <= 9) {
      int value = 0;
      const char* q = p;
      for (; q < end; ++q) {
        // Unsigned subtraction turns characters below '0' into large numbers, so one comparison
        // rejects both sides.
        const unsigned digit = unsigned(static_cast<unsigned char>(*q)) - '0';
        if (digit > 9) break;
        value = value * 10 + int(digit);
      }
      // The quick result counts only if digits ran to the end of the field. "4OO" or "+12" breaks
      // out early and is read again by IntByRules, which can note it.
      if (q == end) return negative ? -value : value;
    }
  }
  return IntByRules(column, width);
}

std::vector<int> CCardFields::IntList(int column, int count) const {
  std::vector<int> values;
  // Bounds the allocation by the line: a count of 1000 from column 6 of a 30-byte line gives 5
  // values.
  count = std::min(count, FieldsOnLine(column, 5));
  if (count <= 0) return values;
  values.resize(std::size_t(count));
  ReadFives(column, count, values.data());
  return values;
}

double CCardFields::Decimal(int column, int width) const {
  const double value = ParseDecimal(Field(column, width));
  // Passes the whole record rather than the field, since the note also needs the tag from columns
  // 1-5.
  CCardReadNotes::NoteDecimal(m_record, column, width, value);
  return value;
}

void CCardFields::NoteIntRead(int column, int width, int value) const {
  CCardReadNotes::NoteInt(m_record, column, width, value);
}

// ---- fields read differently ----

namespace {

// The innermost open scope of this thread, or null when none is open. It is not owned; the scopes
// link themselves in and out.
thread_local CCardReadNotes* t_readNotes = nullptr;

std::string_view TrimmedField(std::string_view text) {
  while (!text.empty() && IsCSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsCSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The whole number the text spells, in its plain form ("-7" for " -007 "), or nothing when the
// text is not an optional sign and digits.
std::optional<std::string> PlainWholeNumber(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // A sign with nothing after it is not a number.
  if (text.empty()) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
  // std::to_string never gives "-0", so without this a stored "-0" would be noted as misread.
  if (text == "0") negative = false;
  return (negative ? "-" : "") + std::string(text);
}

// An optional sign, digits with an optional decimal point and fraction.
bool IsPlainDecimal(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  bool digits = false, point = false;
  for (char c : text) {
    if (c >= '0' && c <= '9')
      digits = true;
    else if (c == '.' && !point)
      point = true;
    else
      return false;
  }
  // At least one digit is required: "5." and ".5" pass, "." and "-" do not.
  return digits;
}

}  // namespace

// Scopes nest as a stack threaded through m_outer, and only the innermost one receives notes.
CCardReadNotes::CCardReadNotes() : m_outer(t_readNotes) { t_readNotes = this; }

// Restores the enclosing scope, so scopes must end in reverse order of opening and on the thread
// that opened them.
CCardReadNotes::~CCardReadNotes() { t_readNotes = m_outer; }

void CCardReadNotes::NoteInt(std::string_view record, int column, int width, int value) {
  CCardReadNotes* notes = t_readNotes;
  if (!notes) return;
  const std::string_view text = TrimmedField(CCardFields(record).Field(column, width));
  if (text.empty()) return;  // blank or past the end of the line: 0 as it stands
  const std::string read = std::to_string(value);
  const std::optional<std::string> plain = PlainWholeNumber(text);
  // Comparing spellings also catches saturation: "99999999999" is a plain number but was read as
  // 2147483647, so it is noted, while "+07" read as 7 is not.
  if (plain && *plain == read) return;
  notes->Add(record, column, width, text, read);
}

void CCardReadNotes::NoteDecimal(std::string_view record, int column, int width, double value) {
  CCardReadNotes* notes = t_readNotes;
  if (!notes) return;
  const std::string_view text = TrimmedField(CCardFields(record).Field(column, width));
  if (text.empty() || IsPlainDecimal(text)) return;
  char buffer[64];
  // The shortest form that reads back to the same double takes far fewer than 64 characters, so
  // the result needs no error check.
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  notes->Add(record, column, width, text, std::string(buffer, written.ptr));
}

void CCardReadNotes::Add(std::string_view record, int column, int width, std::string_view text, std::string read) {
  if (m_lastRecord == record.data() && !m_notes.empty() && m_notes.back().column == column) return;
  m_lastRecord = record.data();
  // The note copies what it keeps, because the record is only a view of bytes that the caller
  // holds.
  m_notes.push_back({std::string(TagName(CCardFields(record).Field(1, 5))), column, width,
                     kelvor::Cp1252ToUtf8(text), std::move(read)});
}

void CCardReadNotes::RecordInto(CFileDataErrors& problems) const {
  for (const CCardReadNote& n : m_notes) {
    CFileDataError* warning = problems.AddError("Columns " + std::to_string(n.column) + "-" +
                                                    std::to_string(n.column + n.width - 1) + " of the " + n.tag +
                                                    " card hold `" + n.text + "`, read as " + n.read + ".",
                                                CFileDataError::Warning);
    warning->Card = n.tag;
    warning->Field = n.column;
  }
}

std::string_view CCardFields::StoredText(int column) const {
  if (column < 1 || std::size_t(column - 1) >= m_record.size()) return {};
  return m_record.substr(std::size_t(column - 1));
}

std::string CCardFields::Text(int column) const {
  // Nearly every stored text is plain ASCII, which is already UTF-8.
  const std::string_view stored = StoredText(column);
  // A single byte from 0x80 up sends the whole text through the conversion.
  for (char c : stored)
    if (static_cast<unsigned char>(c) >= 0x80) return kelvor::Cp1252ToUtf8(stored);
  return std::string(stored);
}

// ---- writing fields ----

namespace {

const CCardChecksumWeights& kChecksumWeights = kCardChecksumWeights;

const CCardDigitPairs& kDigitPairs = kCardDigitPairs;

// Writes the digits of `magnitude` backwards from `end` and returns where they begin; adds their
// checksum weights to `weight`.
template <class Unsigned>
char* PutDigits(char* end, Unsigned magnitude, long long& weight) {
  char* p = end;
  unsigned sum = 0;
  // Takes the two lowest digits per pass: 12345 gives "45", then "23", and leaves 1 for the
  // single-digit branch below. A magnitude of 0 skips the loop and is written as "0". The caller
  // must leave room before `end`.
  while (magnitude >= 100) {
    const unsigned pair = unsigned(magnitude % 100);
    magnitude /= 100;
    p -= 2;
    std::memcpy(p, kDigitPairs.text + 2 * pair, 2);
    sum += kDigitPairs.weight[pair];
  }
  if (magnitude >= 10) {
    p -= 2;
    std::memcpy(p, kDigitPairs.text + 2 * unsigned(magnitude), 2);
    sum += kDigitPairs.weight[unsigned(magnitude)];
  } else {
    *--p = char('0' + unsigned(magnitude));
    sum += '0' + unsigned(magnitude);
  }
  weight += sum;
  return p;
}

// The sum of the checksum weights of the bytes, not reduced.
long long ChecksumWeightSum(std::string_view record) {
  // Eight bytes at a time: the signed sum of the bytes, less 32 for each blank. A group holding
  // a byte below 0x20 (a tab, CR or LF among them) goes byte by byte.
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
  constexpr std::uint64_t kEvenBytes = 0x00FF00FF00FF00FFULL;
  const char* p = record.data();
  std::size_t left = record.size();
  long long sum = 0;
  for (; left >= 8; p += 8, left -= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    // Sets a top bit when some byte is below 0x20. A borrow can wrongly flag bytes above a true
    // hit, but then the group goes through the table anyway, which is right for every byte.
    if (((w - kBlanks) & ~w & kHigh) != 0) {
      for (int i = 0; i < 8; ++i) sum += kChecksumWeights.weight[static_cast<unsigned char>(p[i])];
      continue;
    }
    const std::uint64_t t = w ^ kBlanks;  // blanks become zero bytes
    // Adding 0x7F to the low seven bits sets the top bit of every nonzero byte without carrying
    // into the next, so after the inversion only blanks keep 0x80.
    const std::uint64_t blanks = ~(((t & kLow7) + kLow7) | t | kLow7);
    // Neighbouring bytes are added into four 16-bit lanes of at most 510 each; the multiplication
    // then gathers the lanes in the top one, at most 2040.
    const std::uint64_t pairs = (w & kEvenBytes) + ((w >> 8) & kEvenBytes);
    const long long unsignedSum = (long long)((pairs * 0x0001000100010001ULL) >> 48);
    const long long negatives = (long long)((((w & kHigh) >> 7) * kOnes) >> 56);
    const long long blankCount = (long long)(((blanks >> 7) * kOnes) >> 56);
    // A byte from 0x80 up was counted 256 too high, and a blank counted 32 where it weighs
    // nothing. "NODE" with four blanks sums to 422, less 4 * 32, which is 294, the four letters
    // alone.
    sum += unsignedSum - 256 * negatives - 32 * blankCount;
  }
  for (; left > 0; ++p, --left) sum += kChecksumWeights.weight[static_cast<unsigned char>(*p)];
  return sum;
}

}  // namespace

void CCardLineWriter::Grow(std::size_t bytes) {
  std::size_t capacity = m_capacity < 256 ? 256 : 2 * m_capacity;
  // Doubling may not be enough for a large request: with 250 of 256 bytes used and 600 asked for,
  // 512 is too small and the capacity becomes 850.
  if (capacity - m_size < bytes) capacity = m_size + bytes;
  std::unique_ptr<char[]> data(new char[capacity]);
  kelvor::AdviseLargeBuffer(data.get(), capacity);
  if (m_size) std::memcpy(data.get(), m_data.get(), m_size);
  // Frees the old buffer, so pointers from Reserve and views from Written or TagText taken earlier
  // are no longer valid. Positions that must last are kept as offsets.
  m_data = std::move(data);
  m_capacity = capacity;
}

void CCardLineWriter::Append(std::string_view bytes) {
  // Comes before the empty check, so that even an empty field opens a line.
  EnsureLine();
  if (bytes.empty()) return;
  // The bytes must not lie in this writer's own buffer, since Reserve may replace it before the
  // copy.
  std::memcpy(Reserve(bytes.size()), bytes.data(), bytes.size());
  m_size += bytes.size();
  m_lineSum += ChecksumWeightSum(bytes);
}

void CCardLineWriter::AppendBlanks(std::size_t count) {
  EnsureLine();
  std::memset(Reserve(count), ' ', count);
  // m_lineSum stays as it is because blanks weigh 0.
  m_size += count;
}

void CCardLineWriter::AppendWideNumber(long long value, int width) {
  const std::string digits = std::to_string(value);
  // A number wider than the field gets no padding and is written whole.
  if (width > 0 && digits.size() < std::size_t(width)) AppendBlanks(std::size_t(width) - digits.size());
  Append(digits);
}

void CCardLineWriter::AppendMediumNumber(int value, int width) {
  EnsureLine();
  // Sixteen bytes are reserved whatever the width, because the blanks are laid down in blocks of
  // eight; only `width` of them are then counted.
  char* const out = Reserve(16);
  m_lineSum += PutMediumNumber(out, value, width);
  m_size += std::size_t(width);
}

void CCardLineWriter::AppendLongNumber(long long value, int width) {
  if (width < 1 || width > 18) {
    AppendWideNumber(value, width);
    return;
  }
  EnsureLine();
  char* const out = Reserve(24);
  std::memcpy(out, "                        ", 24);  // fixed size: no call
  const bool negative = value < 0;
  const unsigned long long magnitude =
      negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  long long weight = 0;
  // Magnitudes that fit 32 bits use the narrower division.
  char* p = magnitude <= 0xFFFFFFFFULL ? PutDigits(out + width, unsigned(magnitude), weight)
                                       : PutDigits(out + width, magnitude, weight);
  if (negative) {
    *--p = '-';
    weight += '-';
  }
  m_size += std::size_t(width);
  m_lineSum += weight;
}

void CCardLineWriter::NoteLineStart() { m_starts.push_back(m_size); }

CCardLineWriter& CCardLineWriter::BeginOther(std::string_view tag) {
  if (m_open) CloseLine();
  OpenLine();
  // Taken after CloseLine, whose CR LF moves the end of the buffer.
  m_tagStart = m_size;
  m_tagLength = tag.size();
  if (tag.size() < 5) {
    // A shorter tag is padded with blanks to five columns.
    char* const out = Reserve(5);
    std::memcpy(out, "     ", 5);
    if (!tag.empty()) std::memcpy(out, tag.data(), tag.size());
    m_lineSum += TagWeight(out);
    m_size += 5;
    return *this;
  }
  // A tag of five or more columns is written whole, never cut.
  Append(tag);
  return *this;
}

// Leaves m_keepStarts as set, so the reused writer in CCard::Write is configured just once.
void CCardLineWriter::Reset(CFileDataErrors* warnings) {
  m_warnings = warnings;
  m_size = 0;
  m_lineStart = 0;
  m_open = false;
  m_lineSum = 0;
  m_cardSum = 0;
  m_starts.clear();
  m_tagStart = 0;
  m_tagLength = 0;
}

std::vector<std::string>& CCardLineWriter::Records() {
  m_records.clear();
  for (std::size_t i = 0; i < m_starts.size(); ++i) {
    const bool last = i + 1 == m_starts.size();
    // Strips the CR LF that closed lines carry; an open last line has none. Closed lines of 10 and
    // 7 bytes start at 0 and 12 with a size of 21, giving the ranges 0-10 and 12-19. Without noted
    // line starts the result is empty.
    const std::size_t end = last ? (m_open ? m_size : m_size - 2) : m_starts[i + 1] - 2;
    m_records.emplace_back(m_data.get() + m_starts[i], end - m_starts[i]);
  }
  return m_records;
}

const std::vector<std::string>& CCardLineWriter::Records() const {
  // Casting away const is limited to m_records, the one member the other overload changes, and
  // that is mutable.
  return const_cast<CCardLineWriter*>(this)->Records();
}

std::string_view CCardLineWriter::Written() {
  if (m_open) CloseLine();
  // The view lasts until the writer grows, is written to again or is destroyed.
  return {m_data.get(), m_size};
}

int CCardLineWriter::WrittenChecksum() {
  if (m_open) CloseLine();
  return CCard::ReduceChecksum(m_cardSum);
}

bool CCardLineWriter::FitsSlow(long long value, int width) { return value <= FieldMax(width) && value >= FieldMin(width); }

void CCardLineWriter::Refuse(long long value, int width) {
  // Thrown before the field is appended, so Column() is still its first column.
  throw errCardFieldOverflow(std::string(TagText()), Column(), width, value);
}

long long CCardLineWriter::Clamp(long long value, int width) {
  // Called only for values that do not fit, so one that is not above the maximum is below the
  // minimum: in five columns 123456 becomes 99999 and -12345 becomes -9999.
  const long long written = value > FieldMax(width) ? FieldMax(width) : FieldMin(width);
  Warn("The value " + std::to_string(value) + " does not fit in columns " + std::to_string(Column()) + "-" +
           std::to_string(Column() + width - 1) + " of the " + std::string(TagText()) + " card and was saved as " +
           std::to_string(written) + ".",
       Column());
  return written;
}

CCardLineWriter& CCardLineWriter::ClampedDecimal(double value, int width, int decimals) {
  const auto fixed = [decimals](double v) {
    // The largest double has 309 digits before the point, which leaves ample room for the sign,
    // the point and a usual count of decimals.
    char digits[400];
    const auto result = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, decimals);
    return std::string(digits, result.ptr);
  };
  // signbit rather than a comparison with 0, because to_chars writes a minus for -0.0 too and the
  // blank would then be one column too many.
  const auto signed_ = [&fixed](double v) { return (std::signbit(v) ? "" : " ") + fixed(v); };
  std::string text = signed_(value);
  // Infinity and NaN need their own test, since "inf" could be short enough to fit.
  if (!std::isfinite(value) || int(text.size()) > width) {
    // With width 8 and 2 decimals the limit is FieldMax(4) = 9999, written as " 9999.00", exactly
    // eight columns.
    const double limit = double(FieldMax(width - decimals - 2));  // sign, point and decimals take the rest
    const double written = std::isnan(value) ? 0.0 : (value > 0 ? limit : -limit);
    text = signed_(written);
    Warn("The value " + fixed(value) + " does not fit in columns " + std::to_string(Column()) + "-" +
             std::to_string(Column() + width - 1) + " of the " + std::string(TagText()) + " card and was saved as " +
             fixed(written) + ".",
         Column());
  }
  if (int(text.size()) < width) AppendBlanks(std::size_t(width) - text.size());
  Append(text);
  return *this;
}

CCardLineWriter& CCardLineWriter::Text(std::string_view utf8) {
  // Plain ASCII without line breaks is already in its stored form.
  bool plain = true;
  for (char c : utf8)
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\r' || c == '\n') {
      plain = false;
      break;
    }
  if (plain) {
    Append(utf8);
    return *this;
  }
  std::string stored = kelvor::Utf8ToCp1252(utf8);
  bool hadBreak = false;
  for (char& c : stored) {
    if (c == '\r' || c == '\n') {
      // Replaced one for one, so a CR LF pair becomes two blanks.
      c = ' ';
      hadBreak = true;
    }
  }
  // Warns once per call, and before Append, while Column() still names the start of the text.
  if (hadBreak)
    Warn("A line break in the text of the " + std::string(TagText()) + " card was saved as a blank.", Column());
  Append(stored);
  return *this;
}

CCardLineWriter& CCardLineWriter::PaddedText(std::string_view utf8, int width) {
  const int start = Column();
  Text(utf8);
  // The last column of the field. Columns count stored bytes, so the padding is worked out from
  // Column() after the conversion, not from the UTF-8 length: from column 6 with width 10, four
  // stored bytes leave six blanks.
  const int end = start - 1 + width;
  if (Column() - 1 < end) AppendBlanks(std::size_t(end - (Column() - 1)));
  return *this;
}

CCardLineWriter& CCardLineWriter::Stored(std::string_view bytes) {
  Append(bytes);
  return *this;
}

long long CCardLineWriter::TruncateToInteger(double value) {
  if (std::isnan(value)) return 0;
  // Converting a double outside the long long range is undefined, so values are saturated a little
  // before the true limits of about 9.22e18.
  if (value >= 9.0e18) return LLONG_MAX;
  if (value <= -9.0e18) return LLONG_MIN;
  return static_cast<long long>(value);
}

void CCardLineWriter::Warn(std::string message, int column) {
  // Without a list the value is still changed, only no warning is recorded.
  if (!m_warnings) return;
  CFileDataError* warning = m_warnings->AddError(std::move(message), CFileDataError::Warning);
  warning->Card = std::string(TagText());
  warning->Field = column;
}

// ---- the card base ----

int CCard::LineChecksum(std::string_view record) { return ReduceChecksum(ChecksumWeightSum(record)); }

int CCard::Write(CCardOutput& output) {
  // One line writer per thread serves every card written, keeping its lines' storage.
  thread_local CCardLineWriter scratch = [] {
    CCardLineWriter writer;
    writer.KeepLineStarts(false);  // its lines go to the output whole
    return writer;
  }();
  // Set while `scratch` is being filled. If FormatRecords writes another card on this thread, that
  // inner call takes `local` instead of resetting the lines of the outer one.
  thread_local bool inUse = false;
  CCardLineWriter local;
  local.KeepLineStarts(false);
  CCardLineWriter& writer = inUse ? local : scratch;
  // Resetting at the start also clears whatever a call that ended in an exception left behind.
  writer.Reset(output.Warnings);
  struct CInUse {
    bool& flag;
    bool previous;
    // Puts back the earlier value rather than false, so an inner call leaves the outer one marked,
    // and does so even when a refused field throws.
    ~CInUse() { flag = previous; }
  } guard{inUse, inUse};
  inUse = true;
  FormatRecords(writer);
  // Reached only once every field is formatted, so a card with a refused field puts none of its
  // lines into the output.
  output.WriteRecords(writer.Written());
  m_checksum = writer.WrittenChecksum();
  return m_checksum;
}

void CCard::GetRecords(std::vector<std::string>& records, CFileDataErrors* warnings) const {
  // A new writer notes line starts by default, and Records depends on them.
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
  // Converted first because columns count Windows-1252 bytes. The string must outlive the parsing,
  // as CCardFields holds only a view of it.
  const std::string record = kelvor::Utf8ToCp1252(line);
  ParseRecord(CCardFields(record));
}

void CCard::Read(CCardStream& stream) {
  std::string_view record;
  if (stream.HoldsLines()) {
    stream.NextRecordView(record);
    // Added rather than assigned, since a compound card calls Read once for each of its lines.
    if (!stream.SkipsChecksums() && stream.WantsChecksums()) m_checksum += LineChecksum(record);
    ParseRecord(CCardFields(record));
    return;
  }
  std::string buffer;  // for streams that do not hold their bytes
  stream.ReadRecordView(record, buffer);
  if (stream.WantsChecksums()) m_checksum += LineChecksum(record);
  ParseRecord(CCardFields(record));
}

int CCard::ClampCoordinate(const CCardFields& fields, const CCardCoordinateLayout& layout, int index, int value) {
  // The value is already known to lie outside the extent, so its sign alone picks the edge.
  const int read = value > 0 ? kDiagramExtent : -kDiagramExtent;
  // The column comes from the layout: in the long form with the marker at column 6, index 2 stands
  // at 6 + 5 + 20 = 31.
  m_clamped.push_back({layout.Column(index), layout.Width(), value, read, std::string(TagName(fields.Field(1, 5)))});
  return read;
}

void CCard::RecordClampedValues(CFileDataErrors& problems) const {
  for (const CCardClampedValue& c : m_clamped) {
    CFileDataError* warning = problems.AddError(
        "The value " + std::to_string(c.value) + " in columns " + std::to_string(c.column) + "-" +
            std::to_string(c.column + c.width - 1) + " of the " + c.tag +
            " card lies outside the diagram and was read as " + std::to_string(c.read) + ".",
        CFileDataError::Warning);
    // Tag and column are filled in through the pointer AddError returns.
    warning->Card = c.tag;
    warning->Field = c.column;
  }
}

void CCard::RefuseTag(std::string_view tag) {
  throw errExpectedCardNotFound(errExpectedCardNotFound::MessageForTag(tag));
}

void CCard::ExpectTag(const CCardFields& fields, std::string_view tag, const std::string& message) {
  // The caller's message replaces the standard one built by RefuseTag.
  if (!HasTag(fields, tag)) throw errExpectedCardNotFound(message);
}
