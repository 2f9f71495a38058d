#pragma once
// Card records of the document format. A card is one text line, or a fixed sequence of lines
// for a compound record, each beginning with a five-column tag ("NODE ", "KENV "), followed by
// fixed-width right-aligned integer fields and, last, free text. Columns count from 1 and are
// counted on the stored Windows-1252 bytes, as are the line checksums.
//
// A concrete card is a small value object used once: built from the model (to write), from a
// CCardStream (to read: each constructor calls Read once per line of its own class, so the
// virtual ParseRecord resolves to the class being constructed), or from plain values (for the
// TRANSYT import, which takes the lines through GetLines).
//
// Field overflow. A value wider than its field would shift every later field of the line, so
// the writer never writes one whole. CCardLineWriter offers two ways, chosen per field:
//   Int        refuses the value: errCardFieldOverflow ends the save, nothing is written over
//              the previous file. For counts, numbers that other cards refer to (node, link,
//              stage numbers, positions), tags and flags: a changed value would make the file
//              read back as a different document or not at all.
//   ClampedInt writes the nearest value the field holds and records a file-data warning (kind
//              1, the card's tag and the field's first column). For measured values whose change
//              keeps the document consistent: diagram coordinates and sizes, scales, parameters.
// Each card class says which it uses for which field.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/diagram_line.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class CCardStream;
class CCardOutput;
class CFileDataErrors;

// Reduces line checksums, card checksums and the integrity value. Every reduced value lies in
// -9972..9972 and so fits a five-column field with its sign.
inline constexpr int kCardChecksumModulus = 9973;

// What each byte adds to a line checksum: blanks, tabs, CR and LF nothing, every other byte
// its value as a signed 8-bit number.
struct CCardChecksumWeights {
  signed char weight[256];
  constexpr CCardChecksumWeights() : weight() {
    for (int c = 0; c < 256; ++c)
      weight[c] = (c == ' ' || c == '\t' || c == '\r' || c == '\n') ? 0 : static_cast<signed char>(c < 128 ? c : c - 256);
  }
};
inline constexpr CCardChecksumWeights kCardChecksumWeights;

// Two digits of each number 0 to 99 and their checksum weights, for formatting whole numbers
// two digits at a time.
struct CCardDigitPairs {
  char text[200];
  unsigned char weight[100];
  constexpr CCardDigitPairs() : text(), weight() {
    for (int i = 0; i < 100; ++i) {
      text[2 * i] = char('0' + i / 10);
      text[2 * i + 1] = char('0' + i % 10);
      weight[i] = static_cast<unsigned char>('0' + i / 10 + '0' + i % 10);
    }
  }
};
inline constexpr CCardDigitPairs kCardDigitPairs;

// Each number 0 to 999 right-aligned in four columns ("   7", " 420") with its checksum weight:
// most fields of a document hold one, written with one copy.
struct CCardSmallNumbers {
  char text[1000][4];
  unsigned short weight[1000];
  constexpr CCardSmallNumbers() : text(), weight() {
    for (int i = 0; i < 1000; ++i) {
      unsigned w = 0;
      for (int column = 3, v = i; column >= 0; --column, v /= 10) {
        const bool digit = column == 3 || v > 0;
        text[i][column] = digit ? char('0' + v % 10) : ' ';
        if (digit) w += unsigned('0' + v % 10);
      }
      weight[i] = static_cast<unsigned short>(w);
    }
  }
};
inline constexpr CCardSmallNumbers kCardSmallNumbers;

// The five columns of the long-coordinates marker.
inline constexpr std::string_view kCardLongMarker = " LONG";

// Read access to the fields of one stored line (Windows-1252 bytes). A field is the substring
// at its columns, shorter when the line ends inside it and empty when the line ends before it.
class CCardFields {
public:
  explicit CCardFields(std::string_view record) : m_record(record) {}

  std::string_view Record() const { return m_record; }
  int Length() const { return int(m_record.size()); }
  // True when the line reaches the last column of the field (older, shorter lines do not).
  bool HasField(int column, int width) const { return Length() >= column + width - 1; }
  std::string_view Field(int column, int width) const;

  // Integer by the C library's atoi rules: leading white space skipped, an optional sign,
  // digits up to the first other character; a blank or missing field reads 0. Values beyond
  // the int range saturate.
  [[gnu::always_inline]] int Int(int column, int width) const {
    // Nearly every field lies inside the line and is blanks, an optional minus and up to eight
    // digits that reach the end of the field, or blanks only: those are read here, in line with
    // the card's parsing, from the eight bytes that end where the field ends; anything else goes
    // by the full rules.
    const std::size_t fieldEnd = std::size_t(column - 1) + std::size_t(width);
    if constexpr (std::endian::native == std::endian::little) {
      if (column >= 1 && width >= 1 && fieldEnd <= m_record.size()) {
        if (width <= 8 && fieldEnd >= 8) return IntOfWord(fieldEnd, width, column);
        // A wider field whose columns before its last eight are blanks.
        if (width > 8 && width <= 16 && fieldEnd >= 16) {
          std::uint64_t head;
          std::memcpy(&head, m_record.data() + fieldEnd - 16, 8);
          const std::uint64_t headField = ~0ULL << (8u * unsigned(16 - width));
          if (((head ^ 0x2020202020202020ULL) & headField) == 0) return IntOfWord(fieldEnd, 8, column);
        }
      }
    }
    return IntByBytes(column, width);
  }
  // The integers of `count` five-column fields one after another from the column, into `values`,
  // each as Int(column + 5 i, 5) reads it. A line that holds the whole run of blanks and digits
  // (nearly every line) is checked once and each field then read from its word with no checks
  // of its own; any other line is read field by field.
  [[gnu::always_inline]] void ReadFives(int column, int count, int* values) const {
    if constexpr (std::endian::native == std::endian::little) {
      const std::size_t start = std::size_t(column - 1);
      const std::size_t end = start + 5 * std::size_t(count);
      if (column >= 4 && count >= 1 && end <= m_record.size()) {
        const char* const line = m_record.data();
        std::uint64_t bad = OnlyBlanksAndDigits(line, start, end) ? 0 : 1;
        for (int i = 0; i < count; ++i) {
          // The field in the word's top five bytes; a digit has bit 4 set, a blank not.
          const std::uint64_t w = Word(line + start + 5 * std::size_t(i) - 3);
          const std::uint64_t digitBits = w & 0x1010101010000000ULL;
          bad |= (digitBits ^ 0x1010101010000000ULL) & (0 - digitBits);  // a blank after a digit
          values[i] = CombineDigits(w & 0x0F0F0F0F0F000000ULL);
        }
        if (bad == 0) return;
      }
    }
    for (int i = 0; i < count; ++i) values[i] = Int(column + 5 * i, 5);
  }
  // The integers of `count` ten-column fields one after another from the column, into `values`,
  // each as Int(column + 10 i, 10) reads it: one check that the line holds the run, then each
  // field whose first two columns are blank read from the word of its last eight.
  [[gnu::always_inline]] void ReadTens(int column, int count, int* values) const {
    if constexpr (std::endian::native == std::endian::little) {
      const std::size_t start = std::size_t(column - 1);
      if (column >= 1 && count >= 1 && start + 10 * std::size_t(count) <= m_record.size()) {
        for (int i = 0; i < count; ++i) {
          const std::size_t fieldStart = start + 10 * std::size_t(i);
          std::uint16_t head;
          std::memcpy(&head, m_record.data() + fieldStart, 2);
          values[i] = head == 0x2020 ? IntOfWord(fieldStart + 10, 8, column + 10 * i + 2) : IntByRules(column + 10 * i, 10);
        }
        return;
      }
    }
    for (int i = 0; i < count; ++i) values[i] = Int(column + 10 * i, 10);
  }
  // As ReadFives for the fields of the run that the line holds whole; the others keep the
  // values they had (the caller's fallbacks, as IntIfPresent takes them).
  [[gnu::always_inline]] void ReadWholeFives(int column, int count, int* values) const {
    const int whole = Length() >= column - 1 ? (Length() - (column - 1)) / 5 : 0;
    ReadFives(column, whole < count ? whole : count, values);
  }
  template <int N>
  [[gnu::always_inline]] std::array<int, N> Fives(int column) const {
    std::array<int, N> values;
    ReadFives(column, N, values.data());
    return values;
  }
  // Up to `count` consecutive five-column integers from the column: a count asks for no more
  // values than the line holds, so only the fields that begin on the line are read (a damaged
  // count cannot make more values than the line's bytes). A count of 0 or less gives none.
  std::vector<int> IntList(int column, int count) const;
  // How many fields of `width` columns, one after another from the column, begin on the line.
  int FieldsOnLine(int column, int width) const;
  // The integer when the line holds the whole field, else the fallback.
  [[gnu::always_inline]] int IntIfPresent(int column, int width, int fallback) const {
    return HasField(column, width) ? Int(column, width) : fallback;
  }
  bool Flag(int column, int width) const { return Int(column, width) != 0; }
  // Decimal number: leading blanks, an optional sign, digits with an optional decimal point
  // and fraction; reading stops at the first character that cannot continue it; 0 when empty.
  double Decimal(int column, int width) const;
  // Free text from the column to the end of the line, as UTF-8.
  std::string Text(int column) const;
  // The bytes from the column to the end of the line, as stored.
  std::string_view StoredText(int column) const;

  // The marker columns 6-10 hold " LONG": coordinates are in the ten-column form.
  bool HasLongMarker() const { return Field(6, 5) == kCardLongMarker; }

  // atoi on any text; shared by readers of other text formats.
  static int ParseInt(std::string_view text);
  static double ParseDecimal(std::string_view text);

private:
  // Int of a field of up to eight columns that ends at `fieldEnd` (at least eight bytes into the
  // line), from the word of the eight bytes before that end: the field lies in its top bytes, its
  // last column in the top byte (the word's bytes are in line order, least significant first).
  [[gnu::always_inline]] int IntOfWord(std::size_t fieldEnd, int width, int column) const {
    std::uint64_t bytes;
    std::memcpy(&bytes, m_record.data() + fieldEnd - 8, 8);
    const unsigned outside = 8u * unsigned(8 - width);  // bits below the field
    const std::uint64_t field = outside == 0 ? ~0ULL : ~0ULL << outside;
    const std::uint64_t nonBlank = (bytes ^ 0x2020202020202020ULL) & field;
    if (nonBlank == 0) return 0;
    unsigned first = unsigned(std::countr_zero(nonBlank)) & ~7u;  // bit of the first other byte
    const bool negative = ((bytes >> first) & 0xFF) == '-';
    if (negative) first += 8;
    if (first == 64) return 0;  // a lone minus sign
    const std::uint64_t digits = ~0ULL << first;
    const std::uint64_t d = bytes & digits;
    const std::uint64_t zeros = 0x3030303030303030ULL & digits;
    if ((d & 0xF0F0F0F0F0F0F0F0ULL) != zeros ||
        ((d + (0x0606060606060606ULL & digits)) & 0xF0F0F0F0F0F0F0F0ULL) != zeros)
      return IntByRules(column, int(fieldEnd) - column + 1);
    // Eight digit places, most significant lowest, those before the field's digits 0.
    const int value = CombineDigits(d & 0x0F0F0F0F0F0F0F0FULL);
    return negative ? -value : value;
  }
  // The eight bytes from `p`, least significant first.
  static std::uint64_t Word(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
  }
  // The value of eight decimal digit places, one in each byte's low half, the most significant in
  // the lowest byte.
  static int CombineDigits(std::uint64_t digits) {
    std::uint64_t v = (digits * 2561) >> 8;
    v = ((v & 0x00FF00FF00FF00FFULL) * 6553601) >> 16;
    return int(((v & 0x0000FFFF0000FFFFULL) * 42949672960001ULL) >> 32);
  }
  // True when the bytes from `start` to `end` (at least eight bytes into the line) are blanks and
  // digits only: sixteen at a time where the processor has them, else eight.
  [[gnu::always_inline]] static bool OnlyBlanksAndDigits(const char* line, std::size_t start, std::size_t end) {
#if defined(__SSE2__)
    if (end >= 16) {
      unsigned other = 0;
      std::size_t at = start;
      for (; at + 16 <= end; at += 16) other |= OtherBytes16(line + at);
      if (at < end) other |= OtherBytes16(line + end - 16) >> (16 - (end - at));
      return other == 0;
    }
#endif
    std::uint64_t other = 0;
    std::size_t at = start;
    for (; at + 8 <= end; at += 8) other |= NotBlankOrDigit(Word(line + at));
    if (at < end) other |= NotBlankOrDigit(Word(line + end - 8)) & (~0ULL << (8u * unsigned(8 - (end - at))));
    return other == 0;
  }
#if defined(__SSE2__)
  // A bit for each of the sixteen bytes from `p` that is neither a blank nor a digit, the first
  // byte's lowest.
  static unsigned OtherBytes16(const char* p) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Signed comparisons: bytes above 0x7F count below '0'.
    const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)),
                                        _mm_cmplt_epi8(bytes, _mm_set1_epi8('9' + 1)));
    const __m128i blankOrDigit = _mm_or_si128(digit, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')));
    return ~unsigned(_mm_movemask_epi8(blankOrDigit)) & 0xFFFFu;
  }
#endif
  // The top bit of each byte of the word that is neither a blank nor a digit.
  static std::uint64_t NotBlankOrDigit(std::uint64_t word) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    const std::uint64_t u = word ^ 0x3030303030303030ULL;  // digits 0 to 9, a blank 0x10
    const std::uint64_t notDigit = ((u & kLow7) + 0x7676767676767676ULL) | u;
    const std::uint64_t b = u ^ 0x1010101010101010ULL;  // a blank 0
    const std::uint64_t notBlank = ((b & kLow7) + kLow7) | b;
    return notDigit & notBlank & 0x8080808080808080ULL;
  }
  // Int by the full rules, for the fields the quick reading leaves (the only way to a field whose
  // text is not a plain number, which is noted while a CCardReadNotes is open).
  int IntByRules(int column, int width) const {
    const int value = ParseInt(Field(column, width));
    NoteIntRead(column, width, value);
    return value;
  }
  void NoteIntRead(int column, int width, int value) const;
  // Int for the fields the word reading cannot take (wider ones, those near the start or past the
  // end of the line): plain fields byte by byte, the rest by the full rules.
  int IntByBytes(int column, int width) const;

  std::string_view m_record;
};

// A field whose text a load read as a number other than the text shows ("4OO" read as 4, "12.5"
// in a whole-number field read as 12). While a CCardReadNotes is open on the thread, every such
// field that the cards read is noted, so that the open can name it; the reading rules stay as
// they are (stored files rely on them).
struct CCardReadNote {
  std::string tag;   // the card's tag, trailing blanks dropped
  int column = 0;    // the field's first column
  int width = 0;
  std::string text;  // the field as it stands, blanks around it dropped (UTF-8)
  std::string read;  // the value read
};

class CCardReadNotes {
public:
  CCardReadNotes();
  ~CCardReadNotes();
  CCardReadNotes(const CCardReadNotes&) = delete;
  CCardReadNotes& operator=(const CCardReadNotes&) = delete;

  const std::vector<CCardReadNote>& Notes() const { return m_notes; }
  // One warning (kind 1, the card's tag and the field's first column) for each note.
  void RecordInto(CFileDataErrors& problems) const;

  // The readers' side: notes the field when a scope is open and its text is not what it read.
  static void NoteInt(std::string_view record, int column, int width, int value);
  static void NoteDecimal(std::string_view record, int column, int width, double value);

private:
  void Add(std::string_view record, int column, int width, std::string_view text, std::string read);
  CCardReadNotes* m_outer;
  std::vector<CCardReadNote> m_notes;
  const char* m_lastRecord = nullptr;  // the last note's line: a field read twice is named once
};

// Where the i-th diagram coordinate of a line stands. After the " LONG" marker the coordinates
// are ten columns each; older files have no marker and five-column coordinates starting where
// the marker would be. The marker stands in columns 6-10 (LABEL, LTKEY, PPAGE) or later on
// the line (POINT has a flag before it).
class CCardCoordinateLayout {
public:
  explicit CCardCoordinateLayout(bool isLong, int markerColumn = 6) : m_long(isLong), m_marker(markerColumn) {}
  static CCardCoordinateLayout Of(const CCardFields& fields, int markerColumn = 6) {
    return CCardCoordinateLayout(fields.Field(markerColumn, 5) == kCardLongMarker, markerColumn);
  }
  bool IsLong() const { return m_long; }
  int Width() const { return m_long ? 10 : 5; }
  int Column(int index) const { return m_long ? m_marker + 5 + 10 * index : m_marker + 5 * index; }
  // The first column after `count` coordinates: where the line goes on.
  int After(int count) const { return Column(count); }
  int Read(const CCardFields& fields, int index) const { return fields.Int(Column(index), Width()); }
  // The first `count` coordinates, into `values`.
  void ReadFirst(const CCardFields& fields, int count, int* values) const {
    if (m_long)
      fields.ReadTens(Column(0), count, values);
    else
      fields.ReadFives(Column(0), count, values);
  }

private:
  bool m_long;
  int m_marker;
};

// Builds the stored lines of a card, field by field.
class CCardLineWriter {
public:
  explicit CCardLineWriter(CFileDataErrors* warnings = nullptr) : m_warnings(warnings) {}

  // Starts a new line with the tag padded with blanks to five columns.
  [[gnu::always_inline]] CCardLineWriter& Begin(std::string_view tag) {
    if (tag.size() != 5 || m_keepStarts) return BeginOther(tag);
    // Every tag of the format is five columns: copied whole, its weights added.
    if (m_open) CloseLine();
    m_lineStart = m_size;
    m_open = true;
    m_tagStart = m_size;
    m_tagLength = 5;
    char* const out = Reserve(8);
    std::memcpy(out, tag.data(), 4);
    out[4] = tag[4];
    m_lineSum += TagWeight(out);
    m_size += 5;
    return *this;
  }
  // True when a right-aligned field of `width` columns holds the value.
  static bool FieldHolds(long long value, int width) { return Fits(value, width); }
  // Right-aligned integer in `width` columns; a value that does not fit throws
  // errCardFieldOverflow (see the header comment).
  [[gnu::always_inline]] CCardLineWriter& Int(long long value, int width) {
    if (!Fits(value, width)) Refuse(value, width);
    AppendNumber(value, width);
    return *this;
  }
  // Right-aligned integer; a value that does not fit is written as the nearest value that
  // does, with a file-data warning.
  [[gnu::always_inline]] CCardLineWriter& ClampedInt(long long value, int width) {
    AppendNumber(Fits(value, width) ? value : Clamp(value, width), width);
    return *this;
  }
  [[gnu::always_inline]] CCardLineWriter& Flag(bool value, int width = 5) { return Int(value ? 1 : 0, width); }
  // `count` right-aligned integers of `Width` columns (1 to 16) one after another, each as
  // ClampedInt writes it: the fields of a record that only carries values, made in one pass
  // with the line's length and checksum updated once.
  template <int Width>
  [[gnu::always_inline]] CCardLineWriter& ClampedInts(const int* values, std::size_t count) {
    static_assert(Width >= 1 && Width <= 16);
    EnsureLine();
    char* const start = Reserve(count * std::size_t(Width) + 16);
    char* out = start;
    unsigned weight = 0;
    std::size_t i = 0;
    for (; i < count; ++i) {
      const int value = values[i];
      if (!(value > -10000 && value < 10000 && Fits(value, Width))) break;
      weight += PutShortNumber(out, value, Width);
      out += Width;
    }
    m_size += std::size_t(out - start);
    m_lineSum += weight;
    // A wider value, or one to clamp with its warning at its column: the general road.
    for (; i < count; ++i) ClampedInt(values[i], Width);
    return *this;
  }
  // Five-column integers, one after another, each refused when too wide.
  CCardLineWriter& IntList(const std::vector<int>& values) {
    for (int value : values) Int(value, 5);
    return *this;
  }
  // A decimal number with a fixed count of decimals, right-aligned in `width` columns, with a
  // blank in place of the sign of a value that is not negative (printf's "% W.Df"). A value
  // whose whole part does not fit is written as the widest whole number that does, with a
  // file-data warning.
  CCardLineWriter& ClampedDecimal(double value, int width, int decimals);
  // A diagram coordinate held as a double, truncated toward zero, in the ten-column form. The
  // field is wider than the diagram: a point past the diagram's edge (a link drawn beyond it, a
  // minor link beside a master at the edge) is written at the edge, which is where the reader
  // takes it, so a file reads back as written without a problem listed.
  CCardLineWriter& LongCoordinate(double value) { return ClampedInt(WrittenCoordinate(value), 10); }
  // The whole number LongCoordinate writes for a coordinate, which the reader reads back.
  static long long WrittenCoordinate(double value) {
    const long long whole = TruncateToInteger(value);
    return whole < -kDiagramExtent ? -kDiagramExtent : whole > kDiagramExtent ? kDiagramExtent : whole;
  }
  // The " LONG" marker that announces ten-column coordinates.
  CCardLineWriter& LongMarker() { return Stored(kCardLongMarker); }
  // Free text to the end of the line. A line break inside it would split the line, so each CR
  // or LF is written as a blank, with a file-data warning.
  CCardLineWriter& Text(std::string_view utf8);
  // Text left-aligned and padded with blanks to `width` columns; longer text is written whole
  // (it stands last on its line).
  CCardLineWriter& PaddedText(std::string_view utf8, int width);
  // Bytes already in their stored form, appended unchanged.
  CCardLineWriter& Stored(std::string_view bytes);

  // Starts again with no lines and the given warnings; the storage is kept for the next card,
  // so a writer reused for a whole document allocates nothing per line.
  void Reset(CFileDataErrors* warnings);
  // Ends the card whose lines were written since the last EndCard (or Reset) and returns its
  // card checksum; its lines stay in the writer. A writer that gathers many cards for one output
  // (CCardSink) calls this after each.
  int EndCard() {
    if (m_open) CloseLine();
    const int checksum = CCardChecksum(m_cardSum);
    m_cardSum = 0;
    return checksum;
  }
  // Bytes written so far, the open line included.
  std::size_t Size() const { return m_size; }
  // Whether each line's start is noted for Records (the default). A writer whose lines go to an
  // output whole (CCardSink) needs none.
  void KeepLineStarts(bool keep) { m_keepStarts = keep; }

  // Column at which the next field starts.
  int Column() const { return m_open ? int(m_size - m_lineStart) + 1 : 1; }
  // The lines written so far, each as its own string (for the TRANSYT import and tests; the
  // document writer takes the bytes whole through Written).
  const std::vector<std::string>& Records() const;
  std::vector<std::string>& Records();
  // Every line written so far, each followed by CR LF: what a file holds of the card.
  std::string_view Written();
  // The card checksum of the lines written so far: the sum of their line checksums, reduced.
  // Worked out as the fields are written, so the lines are never read again.
  int WrittenChecksum();

  // Truncation toward zero that saturates instead of overflowing (NaN gives 0).
  static long long TruncateToInteger(double value);

private:
  void Warn(std::string message, int column);
  CCardLineWriter& BeginOther(std::string_view tag);
  // The tag of the last line begun, without its padding.
  std::string_view TagText() const {
    std::size_t length = m_tagLength;
    while (length > 0 && m_data[m_tagStart + length - 1] == ' ') --length;
    return {m_data.get() + m_tagStart, length};
  }
  // The checksum weights of a five-column tag.
  static long long TagWeight(const char* tag) {
    const signed char* const w = kCardChecksumWeights.weight;
    return w[static_cast<unsigned char>(tag[0])] + w[static_cast<unsigned char>(tag[1])] +
           w[static_cast<unsigned char>(tag[2])] + w[static_cast<unsigned char>(tag[3])] +
           w[static_cast<unsigned char>(tag[4])];
  }
  static int CCardChecksum(long long sum) { return int(sum % kCardChecksumModulus); }
  // Room for `bytes` more characters at the end.
  char* Reserve(std::size_t bytes) {
    if (m_capacity - m_size < bytes) Grow(bytes);
    return m_data.get() + m_size;
  }
  void Grow(std::size_t bytes);
  // Opens a line without a tag when a field comes first.
  void EnsureLine() {
    if (!m_open) OpenLine();
  }
  void OpenLine() {
    if (m_keepStarts) NoteLineStart();
    m_lineStart = m_size;
    m_open = true;
  }
  void NoteLineStart();
  // Ends the open line with CR LF and adds its checksum to the card's.
  void CloseLine() {
    char* out = Reserve(2);
    out[0] = '\r';
    out[1] = '\n';
    m_size += 2;
    m_cardSum += CCardChecksum(m_lineSum);
    m_lineSum = 0;
    m_open = false;
  }
  void Append(std::string_view bytes);
  void AppendBlanks(std::size_t count);
  // Whole numbers go straight into the buffer, their checksum weights (digits and sign) added
  // as they are made: nearly every field of a document is one. The caller has checked that the
  // value fits the field, so a field of 1 to 18 columns is exactly `width` wide.
  [[gnu::always_inline]] void AppendNumber(long long value, int width) {
    if (width >= 1 && width <= 16 && value > -10000 && value < 10000)
      AppendShortNumber(int(value), width);
    else if (width >= 5 && width <= 16 && value > -100000000 && value < 100000000)
      AppendMediumNumber(int(value), width);
    else
      AppendLongNumber(value, width);
  }
  // Up to four digits and a sign, in a field of 1 to 16 columns (the ten-column fields of
  // coordinates and results mostly hold small values too): the digits two at a time from a
  // table, with their weights.
  [[gnu::always_inline]] void AppendShortNumber(int value, int width) {
    EnsureLine();
    char* const out = Reserve(16);
    m_lineSum += PutShortNumber(out, value, width);
    m_size += std::size_t(width);
  }
  // Writes the field of AppendShortNumber at `out` (room for 16 bytes) and returns its
  // checksum weight.
  [[gnu::always_inline]] static unsigned PutShortNumber(char* out, int value, int width) {
    std::memcpy(out, "        ", 8);
    if (width > 8) std::memcpy(out + 8, "        ", 8);
    if (width >= 4 && unsigned(value) < 1000u) {
      std::memcpy(out + width - 4, kCardSmallNumbers.text[value], 4);
      return kCardSmallNumbers.weight[value];
    }
    const unsigned magnitude = value < 0 ? 0U - unsigned(value) : unsigned(value);
    char* p = out + width;
    unsigned weight = PutDigitsBefore(p, magnitude);
    if (value < 0) {
      *--p = '-';
      weight += '-';
    }
    return weight;
  }
  // The digits of a magnitude below 10,000 written to end at p, which moves to the first of them;
  // returns their checksum weight.
  [[gnu::always_inline]] static unsigned PutDigitsBefore(char*& p, unsigned magnitude) {
    const CCardDigitPairs& pairs = kCardDigitPairs;
    if (magnitude < 10) {
      *--p = char('0' + magnitude);
      return '0' + magnitude;
    }
    if (magnitude < 100) {
      p -= 2;
      std::memcpy(p, pairs.text + 2 * magnitude, 2);
      return pairs.weight[magnitude];
    }
    const unsigned high = magnitude / 100, low = magnitude % 100;
    p -= 2;
    std::memcpy(p, pairs.text + 2 * low, 2);
    unsigned weight = pairs.weight[low];
    if (high < 10) {
      *--p = char('0' + high);
      weight += '0' + high;
    } else {
      p -= 2;
      std::memcpy(p, pairs.text + 2 * high, 2);
      weight += pairs.weight[high];
    }
    return weight;
  }
  // Five to eight digits and a sign, in a field of 5 to 16 columns: the link and connector
  // numbers and the coordinates of a large network. The low four digits from the pairs table,
  // then the rest as a short number's.
  void AppendMediumNumber(int value, int width);
  [[gnu::always_inline]] static unsigned PutMediumNumber(char* out, int value, int width) {
    std::memcpy(out, "        ", 8);
    if (width > 8) std::memcpy(out + 8, "        ", 8);
    const unsigned magnitude = value < 0 ? 0U - unsigned(value) : unsigned(value);
    const unsigned low = magnitude % 10000;
    const CCardDigitPairs& pairs = kCardDigitPairs;
    char* p = out + width - 4;
    std::memcpy(p, pairs.text + 2 * (low / 100), 2);
    std::memcpy(p + 2, pairs.text + 2 * (low % 100), 2);
    unsigned weight = unsigned(pairs.weight[low / 100]) + pairs.weight[low % 100];
    weight += PutDigitsBefore(p, magnitude / 10000);
    if (value < 0) {
      *--p = '-';
      weight += '-';
    }
    return weight;
  }
  void AppendLongNumber(long long value, int width);
  // Fields of other widths: right-aligned, never cut.
  void AppendWideNumber(long long value, int width);
  [[gnu::always_inline]] static bool Fits(long long value, int width) {
    if (width >= 1 && width <= 18) return value <= kFieldMax[width] && value >= (width == 1 ? 0 : -kFieldMax[width - 1]);
    return FitsSlow(value, width);
  }
  static bool FitsSlow(long long value, int width);
  [[noreturn]] void Refuse(long long value, int width);
  long long Clamp(long long value, int width);

  // Largest value a right-aligned field of each width up to 18 holds.
  static constexpr long long kFieldMax[19] = {0,          9,           99,           999,           9999,
                                              99999,      999999,      9999999,      99999999,      999999999,
                                              9999999999, 99999999999, 999999999999, 9999999999999, 99999999999999,
                                              999999999999999, 9999999999999999, 99999999999999999,
                                              999999999999999999};

  CFileDataErrors* m_warnings;
  // The card's lines, back to back: each closed line is followed by CR LF, the open one is not.
  std::unique_ptr<char[]> m_data;
  std::size_t m_size = 0;
  std::size_t m_capacity = 0;
  std::size_t m_lineStart = 0;  // where the open line begins
  bool m_open = false;
  long long m_lineSum = 0;  // checksum weights of the open line, not yet reduced
  long long m_cardSum = 0;  // the reduced checksums of the closed lines
  std::vector<std::size_t> m_starts;  // where each line begins, while m_keepStarts
  bool m_keepStarts = true;
  mutable std::vector<std::string> m_records;  // Records' copies
  std::size_t m_tagStart = 0;  // the tag of the last line begun, in the buffer
  std::size_t m_tagLength = 0;
};

// A field value that a card read clamped to its range (see CCard::ReadCoordinates).
struct CCardClampedValue {
  int column = 0;
  int width = 0;
  long long value = 0;  // as stored
  long long read = 0;   // as read
  std::string tag;      // of the card's line, without its padding
};

class CCard {
public:
  virtual ~CCard() = default;

  // The fields this card clamped while reading (empty for nearly every card). The caller
  // records them as file-data warnings (RecordClampedValues).
  const std::vector<CCardClampedValue>& GetClampedValues() const { return m_clamped; }
  // Records each clamped field of the card as a file-data warning (kind 1, the card's tag and
  // the field's first column), as the writer records the fields it clamps.
  void RecordClampedValues(CFileDataErrors& problems) const;

  // Writes the card's lines and returns the card checksum: the sum of the line checksums,
  // reduced. Clamped fields are recorded in the output's warnings.
  int Write(CCardOutput& output);
  // Appends the card's lines to a writer that gathers many cards for one output (CCardSink)
  // and returns the card checksum.
  int AppendTo(CCardLineWriter& writer) const {
    FormatRecords(writer);
    return writer.EndCard();
  }
  // Appends the card's lines as UTF-8 text (the in-memory form), in record order.
  void GetLines(std::vector<std::string>& lines, CFileDataErrors* warnings = nullptr) const;
  // Appends the card's lines in their stored Windows-1252 form.
  void GetRecords(std::vector<std::string>& records, CFileDataErrors* warnings = nullptr) const;
  // After Write: the checksum written. After reading: the plain sum of the checksums of the
  // lines this object read itself (0 from a stream that wants no checksums). Compound records that embed a second card override it.
  virtual int GetChecksum() const { return m_checksum; }
  // Checks the tag of one UTF-8 line and reads its fields into the card.
  void Parse(std::string_view line);

  // Checksum of one stored line: blanks, tabs, CR and LF are skipped, the other bytes are
  // added as signed 8-bit values (0x80..0xFF count negative) and the sum is reduced.
  static int LineChecksum(std::string_view record);
  // The remainder of the sum by the checksum modulus, with the sign of the sum.
  static int ReduceChecksum(long long sum) { return int(sum % kCardChecksumModulus); }

protected:
  CCard() = default;

  // Reads the next line of the stream, adds its checksum (when the stream wants them) and
  // parses it. At the end of the stream the line is empty, so the tag check fails.
  void Read(CCardStream& stream);
  // Appends the card's lines (the base part's first, for derived records).
  virtual void FormatRecords(CCardLineWriter& writer) const = 0;
  // Checks the tag and reads the fields of one line of this class.
  virtual void ParseRecord(const CCardFields& fields) = 0;
  // Appends the lines of a card that a compound record embeds.
  static void FormatEmbedded(const CCard& card, CCardLineWriter& writer) { card.FormatRecords(writer); }

  // The first N diagram coordinates of the line. A coordinate beyond the diagram's extent
  // (kDiagramExtent either way) is read as the nearest value inside it and noted in
  // GetClampedValues: the format holds wider values (the writer clamps to the field), the model
  // does not.
  template <int N>
  std::array<int, N> ReadCoordinates(const CCardFields& fields, const CCardCoordinateLayout& layout) {
    std::array<int, N> values;
    layout.ReadFirst(fields, N, values.data());
    for (int i = 0; i < N; ++i)
      if (values[i] < -kDiagramExtent || values[i] > kDiagramExtent) values[i] = ClampCoordinate(fields, layout, i, values[i]);
    return values;
  }

  // The tag check of every card: the first five bytes must equal the padded tag exactly.
  static bool HasTag(const CCardFields& fields, std::string_view tag) {
    const std::string_view record = fields.Record();
    if (record.size() < 5 || tag.size() > 5) return false;
    // Compared as one word of four bytes and the fifth (tags are constants, so the padded tag is too).
    char padded[5] = {' ', ' ', ' ', ' ', ' '};
    for (std::size_t i = 0; i < tag.size(); ++i) padded[i] = tag[i];
    std::uint32_t head, expected;
    std::memcpy(&head, record.data(), 4);
    std::memcpy(&expected, padded, 4);
    return head == expected && record[4] == padded[4];
  }
  // Throws errExpectedCardNotFound ("Cannot find <tag> card", or `message`) on a mismatch.
  static void ExpectTag(const CCardFields& fields, std::string_view tag) {
    if (!HasTag(fields, tag)) RefuseTag(tag);
  }
  static void ExpectTag(const CCardFields& fields, std::string_view tag, const std::string& message);
  // Notes a coordinate beyond the diagram and gives the nearest value inside it.
  int ClampCoordinate(const CCardFields& fields, const CCardCoordinateLayout& layout, int index, int value);
  // Throws errExpectedCardNotFound for the tag.
  [[noreturn]] static void RefuseTag(std::string_view tag);

  int m_checksum = 0;
  std::vector<CCardClampedValue> m_clamped;
};
