/*
 * Writes a drawing as text in the DXF format, as pairs of a group code line and a value line, all
 * appended to the one output string of the syntax writer. WriteFileStart expands the fixed header,
 * tables and blocks and leaves the entities section open; the entity methods append to it;
 * WriteFileEnd closes it and adds the fixed objects. They have to be called in that order, because
 * they share a running handle counter and the end goes back to correct the handle seed written at
 * the start. Pens and brushes that would leave no mark produce no entity, and colours are reduced
 * to the nearest entry of a fixed table.
 */
#include "printing/dxf_writer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/text_encoding.h"

namespace {

// The fixed parts of every file, as "code value" items separated by "; ". "(empty)" is an empty
// value; {seed}, {handle}, {cx}, {cy}, {h} and {a} are filled in as the file is written.
constexpr std::string_view kFileStart =
    "0 SECTION; 2 HEADER; 9 $ACADVER; 1 AC1015; 9 $HANDSEED; 5 {seed}; "
    "0 ENDSEC; "
    "0 SECTION; 2 TABLES; "
    "0 TABLE; 2 VPORT; 5 8; 330 0; 100 AcDbSymbolTable; 70 3; 0 VPORT; 5 2C; 330 8; "
    "100 AcDbSymbolTableRecord; 100 AcDbViewportTableRecord; 2 *Active; 70 0; 10 0; 20 0; 11 1; "
    "21 1; 12 {cx}; 22 {cy}; 13 0; 23 0; 14 0.500000; 24 0.500000; 15 0.500000; 25 0.500000; 16 0; "
    "26 0; 36 1; 17 0; 27 0; 37 0; 40 {h}; 41 {a}; 42 50; 43 0; 44 0; 50 0; 51 0; 71 0; 72 100; "
    "73 1; 74 3; 75 0; 76 0; 77 0; 78 0; 281 0; 65 1; 110 0; 120 0; 130 0; 111 1; 121 0; 131 0; "
    "112 0; 122 1; 132 0; 79 0; 146 0; 0 ENDTAB; "
    "0 TABLE; 2 LTYPE; 5 5; 330 0; 100 AcDbSymbolTable; 70 1; 0 LTYPE; 5 14; 330 5; "
    "100 AcDbSymbolTableRecord; 100 AcDbLinetypeTableRecord; 2 ByBlock; 70 0; 3 (empty); 72 65; "
    "73 0; 40 0; 0 LTYPE; 5 15; 330 5; 100 AcDbSymbolTableRecord; 100 AcDbLinetypeTableRecord; "
    "2 ByLayer; 70 0; 3 (empty); 72 65; 73 0; 40 0; 0 LTYPE; 5 16; 330 5; "
    "100 AcDbSymbolTableRecord; 100 AcDbLinetypeTableRecord; 2 Continuous; 70 0; 3 Solid line; "
    "72 65; 73 0; 40 0; 0 LTYPE; 5 2E; 330 5; 100 AcDbSymbolTableRecord; "
    "100 AcDbLinetypeTableRecord; 2 Dashed; 70 0; 3 Dashed line; 72 65; 73 2; 40 40.000000; "
    "49 30.000000; 74 0; 49 -10.000000; 74 0; 0 LTYPE; 5 2F; 330 5; 100 AcDbSymbolTableRecord; "
    "100 AcDbLinetypeTableRecord; 2 Dotted; 70 0; 3 Dotted line; 72 65; 73 2; 40 20.000000; "
    "49 10.000000; 74 0; 49 -10.000000; 74 0; 0 LTYPE; 5 30; 330 5; 100 AcDbSymbolTableRecord; "
    "100 AcDbLinetypeTableRecord; 2 Dash Dotted; 70 0; 3 Dash-Dotted line; 72 65; 73 4; "
    "40 60.000000; 49 30.000000; 74 0; 49 -10.000000; 74 0; 49 10.000000; 74 0; 49 -10.000000; "
    "74 0; 0 LTYPE; 5 31; 330 5; 100 AcDbSymbolTableRecord; 100 AcDbLinetypeTableRecord; "
    "2 Dash Dot Dotted; 70 0; 3 Dash-Dot-Dotted line; 72 65; 73 6; 40 80.000000; 49 30.000000; "
    "74 0; 49 -10.000000; 74 0; 49 10.000000; 74 0; 49 -10.000000; 74 0; 49 10.000000; 74 0; "
    "49 -10.000000; 74 0; 0 ENDTAB; "
    "0 TABLE; 2 LAYER; 5 2; 330 0; 100 AcDbSymbolTable; 70 1; 0 LAYER; 5 10; 330 2; "
    "100 AcDbSymbolTableRecord; 100 AcDbLayerTableRecord; 2 0; 70 0; 62 7; 6 Continuous; 370 -3; "
    "390 F; 0 LAYER; 5 {handle}; 330 2; 100 AcDbSymbolTableRecord; 100 AcDbLayerTableRecord; "
    "2 Text; 70 0; 62 7; 6 Continuous; 370 -3; 390 F; 0 LAYER; 5 {handle}; 330 2; "
    "100 AcDbSymbolTableRecord; 100 AcDbLayerTableRecord; 2 Graphics; 70 0; 62 7; 6 Continuous; "
    "370 -3; 390 F; 0 ENDTAB; "
    "0 TABLE; 2 STYLE; 5 3; 330 0; 100 AcDbSymbolTable; 70 1; 0 STYLE; 5 11; 330 3; "
    "100 AcDbSymbolTableRecord; 100 AcDbTextStyleTableRecord; 2 Standard; 70 0; 40 0; 41 1; 50 0; "
    "71 0; 42 0.200000; 3 txt; 4 (empty); 0 STYLE; 5 2D; 330 3; 100 AcDbSymbolTableRecord; "
    "100 AcDbTextStyleTableRecord; 2 Arial; 70 0; 40 0; 41 1; 50 0; 71 0; 42 0.200000; 3 ARIAL.TTF; "
    "4 (empty); 0 ENDTAB; "
    "0 TABLE; 2 VIEW; 5 6; 330 0; 100 AcDbSymbolTable; 70 0; 0 ENDTAB; "
    "0 TABLE; 2 UCS; 5 7; 330 0; 100 AcDbSymbolTable; 70 0; 0 ENDTAB; "
    "0 TABLE; 2 APPID; 5 9; 330 0; 100 AcDbSymbolTable; 70 1; 0 APPID; 5 12; 330 9; "
    "100 AcDbSymbolTableRecord; 100 AcDbRegAppTableRecord; 2 ACAD; 70 0; 0 ENDTAB; "
    "0 TABLE; 2 DIMSTYLE; 5 A; 330 0; 100 AcDbSymbolTable; 70 1; 100 AcDbDimStyleTable; 71 0; "
    "0 DIMSTYLE; 105 27; 330 A; 100 AcDbSymbolTableRecord; 100 AcDbDimStyleTableRecord; 2 Standard; "
    "70 0; 340 11; 0 ENDTAB; "
    "0 TABLE; 2 BLOCK_RECORD; 5 1; 330 0; 100 AcDbSymbolTable; 70 1; 0 BLOCK_RECORD; 5 1F; 330 1; "
    "100 AcDbSymbolTableRecord; 100 AcDbBlockTableRecord; 2 *Model_Space; 340 22; 0 BLOCK_RECORD; "
    "5 1B; 330 1; 100 AcDbSymbolTableRecord; 100 AcDbBlockTableRecord; 2 *Paper_Space; 340 32; "
    "0 ENDTAB; "
    "0 ENDSEC; "
    "0 SECTION; 2 BLOCKS; 0 BLOCK; 5 20; 330 1F; 100 AcDbEntity; 8 0; 100 AcDbBlockBegin; "
    "2 *Model_Space; 70 0; 10 0; 20 0; 30 0; 3 *Model_Space; 1 (empty); 0 ENDBLK; 5 21; 330 1F; "
    "100 AcDbEntity; 8 0; 100 AcDbBlockEnd; 0 BLOCK; 5 1C; 330 1B; 100 AcDbEntity; 67 1; 8 0; "
    "100 AcDbBlockBegin; 2 *Paper_Space; 70 0; 10 0; 20 0; 30 0; 3 *Paper_Space; 1 (empty); "
    "0 ENDBLK; 5 1D; 330 1B; 100 AcDbEntity; 67 1; 8 0; 100 AcDbBlockEnd; "
    "0 ENDSEC; "
    "0 SECTION; 2 ENTITIES; ";

// Starts by closing the entities section that kFileStart leaves open. The handles in the two
// strings refer to each other and have to be changed together: the layouts 22 and 32 here are
// named by the block records 1F and 1B there, and point back to them. Every item, the last
// included, ends in "; ".
constexpr std::string_view kFileEnd =
    "0 ENDSEC; "
    "0 SECTION; 2 OBJECTS; "
    "0 DICTIONARY; 5 C; 330 0; 100 AcDbDictionary; 281 1; 3 ACAD_GROUP; 350 D; 3 ACAD_LAYOUT; "
    "350 1A; 3 ACAD_MLINESTYLE; 350 17; 3 ACAD_PLOTSETTINGS; 350 19; 3 ACAD_PLOTSTYLENAME; 350 E; "
    "0 DICTIONARY; 5 D; 330 C; 100 AcDbDictionary; 281 1; "
    "0 DICTIONARY; 5 1A; 330 C; 100 AcDbDictionary; 281 1; 3 Layout1; 350 32; 3 Model; 350 22; "
    "0 DICTIONARY; 5 17; 330 C; 100 AcDbDictionary; 281 1; 3 Standard; 350 18; "
    "0 DICTIONARY; 5 19; 330 C; 100 AcDbDictionary; 281 1; "
    "0 ACDBDICTIONARYWDFLT; 5 E; 330 C; 100 AcDbDictionary; 281 1; 3 Normal; 350 F; "
    "100 AcDbDictionaryWithDefault; 340 F; "
    "0 LAYOUT; 5 22; 330 1A; 100 AcDbPlotSettings; 1 (empty); 4 (empty); 6 (empty); 40 0; 41 0; "
    "42 0; 43 0; 44 0; 45 0; 46 0; 47 0; 48 0; 49 0; 140 0; 141 0; 142 1; 143 1; 70 1712; 72 0; "
    "73 0; 74 0; 7 (empty); 75 0; 147 1; 148 0; 149 0; 100 AcDbLayout; 1 Model; 70 1; 71 0; 10 0; "
    "20 0; 11 12; 21 9; 12 0; 22 0; 32 0; 14 0; 24 0; 34 0; 15 0; 25 0; 35 0; 146 0; 13 0; 23 0; "
    "33 0; 16 1; 26 0; 36 0; 17 0; 27 1; 37 0; 76 0; 330 1F; "
    "0 LAYOUT; 5 32; 330 1A; 100 AcDbPlotSettings; 1 (empty); 4 (empty); 6 (empty); 40 0; 41 0; "
    "42 0; 43 0; 44 0; 45 0; 46 0; 47 0; 48 0; 49 0; 140 0; 141 0; 142 1; 143 1; 70 1712; 72 0; "
    "73 0; 74 0; 7 (empty); 75 0; 147 1; 148 0; 149 0; 100 AcDbLayout; 1 Layout1; 70 1; 71 1; 10 0; "
    "20 0; 11 12; 21 9; 12 0; 22 0; 32 0; 14 0; 24 0; 34 0; 15 0; 25 0; 35 0; 146 0; 13 0; 23 0; "
    "33 0; 16 1; 26 0; 36 0; 17 0; 27 1; 37 0; 76 0; 330 1B; "
    "0 MLINESTYLE; 5 18; 330 17; 100 AcDbMlineStyle; 2 STANDARD; 70 0; 3 (empty); 62 256; 51 90; "
    "52 90; 71 2; 49 0.500000; 62 256; 6 BYLAYER; 49 -0.500000; 62 256; 6 BYLAYER; "
    "0 ACDBPLACEHOLDER; 5 F; 330 E; "
    "0 ENDSEC; "
    "0 EOF; ";

struct CRgb {
  int r, g, b;
};

// Drawing colour numbers 1..255 (entry i at index i - 1).
constexpr std::array<CRgb, 255> kColourTable{{
    {255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255}, {0, 0, 255}, {255, 0, 255}, {0, 0, 0}, {134, 134, 134},
    {187, 187, 187}, {255, 0, 0}, {255, 102, 102}, {153, 0, 0}, {153, 102, 102}, {102, 0, 0}, {102, 51, 51}, {51, 0, 0},
    {51, 51, 51}, {51, 0, 0}, {51, 0, 0}, {255, 51, 0}, {255, 153, 102}, {153, 51, 0}, {153, 102, 102}, {102, 51, 0},
    {102, 102, 51}, {51, 0, 0}, {51, 51, 51}, {51, 0, 0}, {51, 0, 0}, {255, 102, 0}, {255, 204, 102}, {153, 102, 0},
    {153, 102, 102}, {102, 51, 0}, {102, 102, 51}, {51, 51, 0}, {51, 51, 51}, {51, 0, 0}, {51, 51, 0}, {255, 204, 0},
    {255, 204, 102}, {153, 102, 0}, {153, 153, 102}, {102, 102, 0}, {102, 102, 51}, {51, 51, 0}, {51, 51, 51}, {51, 51, 0},
    {51, 51, 0}, {255, 255, 0}, {255, 255, 102}, {153, 153, 0}, {153, 153, 102}, {102, 102, 0}, {102, 102, 51}, {51, 51, 0},
    {51, 51, 51}, {51, 51, 0}, {51, 51, 0}, {204, 255, 0}, {204, 255, 102}, {102, 153, 0}, {153, 153, 102}, {102, 102, 0},
    {102, 102, 51}, {51, 51, 0}, {51, 51, 51}, {51, 51, 0}, {51, 51, 0}, {102, 255, 0}, {204, 255, 102}, {102, 153, 0},
    {102, 153, 102}, {51, 102, 0}, {102, 102, 51}, {51, 51, 0}, {51, 51, 51}, {51, 51, 0}, {51, 51, 0}, {51, 255, 0},
    {153, 255, 102}, {51, 153, 0}, {102, 153, 102}, {51, 102, 0}, {102, 102, 51}, {0, 51, 0}, {51, 51, 51}, {0, 51, 0},
    {0, 51, 0}, {0, 255, 0}, {102, 255, 102}, {0, 153, 0}, {102, 153, 102}, {0, 102, 0}, {51, 102, 51}, {0, 51, 0},
    {51, 51, 51}, {0, 51, 0}, {0, 51, 0}, {0, 255, 51}, {102, 255, 153}, {0, 153, 51}, {102, 153, 102}, {0, 102, 51},
    {51, 102, 102}, {0, 51, 0}, {51, 51, 51}, {0, 51, 0}, {0, 51, 0}, {0, 255, 102}, {102, 255, 204}, {0, 153, 102},
    {102, 153, 102}, {0, 102, 51}, {51, 102, 102}, {0, 51, 51}, {51, 51, 51}, {0, 51, 0}, {0, 51, 0}, {0, 255, 204},
    {102, 255, 204}, {0, 153, 102}, {102, 153, 153}, {0, 102, 102}, {51, 102, 102}, {0, 51, 51}, {51, 51, 51}, {0, 51, 0},
    {0, 51, 51}, {0, 255, 255}, {102, 255, 255}, {0, 153, 153}, {102, 153, 153}, {0, 102, 102}, {51, 102, 102}, {0, 51, 51},
    {51, 51, 51}, {0, 51, 51}, {0, 51, 51}, {0, 204, 205}, {102, 204, 205}, {0, 102, 253}, {102, 153, 253}, {0, 102, 102},
    {51, 102, 102}, {0, 51, 51}, {51, 51, 51}, {0, 51, 51}, {0, 51, 51}, {0, 102, 255}, {102, 204, 255}, {0, 102, 153},
    {102, 102, 153}, {0, 51, 102}, {51, 102, 102}, {0, 51, 51}, {51, 51, 51}, {0, 0, 51}, {0, 0, 51}, {0, 51, 255},
    {102, 153, 255}, {0, 51, 153}, {102, 102, 153}, {0, 51, 102}, {51, 102, 102}, {0, 0, 51}, {51, 51, 51}, {0, 0, 51},
    {0, 0, 51}, {0, 0, 255}, {102, 102, 255}, {0, 0, 153}, {102, 102, 153}, {0, 0, 102}, {51, 51, 102}, {0, 0, 51},
    {51, 51, 51}, {0, 0, 51}, {0, 0, 51}, {51, 0, 255}, {153, 102, 255}, {51, 0, 153}, {102, 102, 153}, {51, 0, 102},
    {102, 51, 102}, {0, 0, 51}, {51, 51, 51}, {0, 0, 51}, {0, 0, 51}, {102, 0, 255}, {204, 102, 255}, {102, 0, 153},
    {102, 102, 153}, {51, 0, 102}, {102, 51, 102}, {51, 0, 51}, {51, 51, 51}, {0, 0, 51}, {0, 0, 51}, {204, 0, 255},
    {204, 102, 255}, {102, 0, 153}, {153, 102, 153}, {102, 0, 102}, {102, 51, 102}, {51, 0, 51}, {51, 51, 51}, {51, 0, 51},
    {51, 0, 51}, {255, 0, 255}, {255, 102, 255}, {153, 0, 153}, {153, 102, 153}, {102, 0, 102}, {102, 51, 102}, {51, 0, 51},
    {51, 51, 51}, {51, 0, 51}, {51, 0, 51}, {255, 0, 204}, {255, 102, 204}, {153, 0, 102}, {153, 102, 153}, {102, 0, 102},
    {102, 51, 102}, {51, 0, 51}, {51, 51, 51}, {51, 0, 51}, {51, 0, 51}, {255, 0, 102}, {255, 102, 204}, {153, 0, 102},
    {153, 102, 102}, {102, 0, 51}, {102, 51, 102}, {51, 0, 51}, {51, 51, 51}, {51, 0, 0}, {51, 0, 0}, {255, 0, 51},
    {255, 102, 253}, {153, 0, 51}, {153, 102, 102}, {102, 0, 51}, {102, 51, 102}, {51, 0, 0}, {51, 51, 51}, {51, 0, 0},
    {51, 0, 0}, {0, 0, 0}, {51, 51, 51}, {102, 102, 102}, {153, 153, 153}, {204, 204, 204}, {174, 174, 174},
}};

// to_chars gives lower-case hexadecimal digits, which are raised here, so 255 in base 16 is "FF".
// Base 10 yields no letters and passes unchanged. The 32 characters hold any 64-bit value in
// either base.
std::string FormatInt(long long value, int base = 10) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, base);
  std::string text(buffer, result.ptr);
  for (char& c : text) {
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// "%f": six decimals, independent of the process locale.
std::string FormatDouble(double value) {
  // The largest double has 309 digits before the point; with sign, point and six decimals that
  // makes 317 characters, so the buffer is big enough for every finite value.
  char buffer[400];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  return std::string(buffer, result.ptr);
}

// Lengths reach int groups from doubles that a damaged or extreme metafile can make huge.
int ToInt(double value) {
  // The comparison is written negated so that a NaN, for which every comparison is false, also
  // ends here and yields the smallest int. Converting a NaN or an out-of-range double to int would
  // be undefined behaviour. Values in range are truncated toward zero.
  if (!(value > -2147483648.0)) return std::numeric_limits<int>::min();
  if (!(value < 2147483647.0)) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

}  // namespace

// ---- syntax writer ----

void CDxfWriter::CDxfSyntaxWriter::WriteLine(std::string_view text) {
  // WriteFileEnd looks for this same line ending to find where the seed value stops.
  m_out.append(text);
  m_out.append("\r\n");
}

// Codes are right-aligned in three columns, so 5 is written as two spaces and a 5; longer codes
// such as 1000 are written as they are.
void CDxfWriter::CDxfSyntaxWriter::WriteGroupCode(int code) {
  std::string text = FormatInt(code);
  if (code < 1000 && text.size() < 3) text.insert(0, 3 - text.size(), ' ');
  WriteLine(text);
}

// Takes UTF-8 and writes Windows-1252. Control characters become spaces, since a line break inside
// a value would shift every code and value line after it.
void CDxfWriter::CDxfSyntaxWriter::WriteString(std::string_view utf8) {
  std::string text = kelvor::Utf8ToCp1252(utf8);
  for (char& c : text) {
    // The cast matters where char is signed: without it the accented letters, bytes from 0x80 up,
    // would count as negative and be blanked too.
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  WriteLine(text);
}

void CDxfWriter::CDxfSyntaxWriter::WriteInt(int value) { WriteLine(FormatInt(value)); }

void CDxfWriter::CDxfSyntaxWriter::WriteDouble(double value) { WriteLine(FormatDouble(value)); }

// DXF puts the y coordinate of a point under the x code plus 10: code 10 goes with 20, and 13 with
// 23. The coordinates are transformed here, so callers pass them untransformed.
void CDxfWriter::CDxfSyntaxWriter::WritePoint(int code, double x, double y) {
  WriteGroupCode(code);
  WriteDouble(TransformX(x));
  WriteGroupCode(code + 10);
  WriteDouble(TransformY(y));
}

// ---- group pairs ----

void CDxfWriter::WriteGroupInt(int code, int value) {
  m_syntax.WriteGroupCode(code);
  m_syntax.WriteInt(value);
}

void CDxfWriter::WriteGroupDouble(int code, double value) {
  m_syntax.WriteGroupCode(code);
  m_syntax.WriteDouble(value);
}

// An empty value still gets its own empty line, which a reader needs to stay in step.
void CDxfWriter::WriteGroupString(int code, std::string_view value) {
  m_syntax.WriteGroupCode(code);
  m_syntax.WriteString(value);
}

// Handles are hexadecimal and rise by one, so no two entities share one. After the call
// m_nextHandle is the first unused handle, which WriteFileEnd relies on.
void CDxfWriter::WriteHandle() {
  m_syntax.WriteGroupCode(5);
  m_syntax.WriteString(FormatInt(m_nextHandle, 16));
  ++m_nextHandle;
}

// ---- skeleton ----

CDxfView CDxfWriter::ViewFromBounds(const CRect& bounds) {
  CDxfView view;
  // Widened to double before adding, as the sum of two large int coordinates could overflow.
  // Bounds of 0, 0, 400, 200 give the centre 200, 100, height 200 and aspect 2.
  view.centreX = (static_cast<double>(bounds.left) + bounds.right) / 2;
  view.centreY = (static_cast<double>(bounds.top) + bounds.bottom) / 2;
  // An empty drawing has no height (or a negative one): a view of height 0 would make the
  // width/height ratio infinite or NaN, so such bounds count as one unit high and wide.
  const long long width = static_cast<long long>(bounds.right) - bounds.left;
  // The difference of two ints can need 33 bits, so it is taken in 64 and then limited to the
  // largest int for the height.
  const long long height = static_cast<long long>(bounds.bottom) - bounds.top;
  view.height = height > 0 ? static_cast<int>(std::min<long long>(height, 0x7FFFFFFF)) : 1;
  view.aspect = static_cast<double>(width > 0 ? width : 1) / view.height;
  return view;
}

// Splits the string at "; " and writes each item as one group, replacing the placeholders on the
// way. A value in the fixed strings must therefore not contain "; " itself. The closing separator
// leaves an empty rest, which ends the loop.
void CDxfWriter::WriteSkeleton(std::string_view items, const CDxfView* view) {
  while (!items.empty()) {
    std::size_t end = items.find("; ");
    std::string_view item = items.substr(0, end);
    items = end == std::string_view::npos ? std::string_view{} : items.substr(end + 2);
    // Only the first space separates code and value, so a value such as "Dash-Dot-Dotted line"
    // keeps its own spaces.
    const std::size_t space = item.find(' ');
    const int code = std::atoi(std::string(item.substr(0, space)).c_str());
    const std::string_view value = item.substr(space + 1);
    if (value == "(empty)") {
      WriteGroupString(code, "");
    } else if (value == "{handle}") {
      WriteHandle();
    } else if (value == "{seed}") {
      m_syntax.WriteGroupCode(code);
      // Remembered after the code line and before the value, so the offset points at the first
      // digit of the seed. The final seed is not known until all entities are written.
      m_handleSeedOffset = m_syntax.Output().size();
      m_syntax.WriteString(FormatInt(kDefaultHandleSeed, 16));
    } else if (view && value == "{cx}") {
      WriteGroupDouble(code, view->centreX);
    } else if (view && value == "{cy}") {
      WriteGroupDouble(code, view->centreY);
    } else if (view && value == "{h}") {
      WriteGroupInt(code, view->height);
    } else if (view && value == "{a}") {
      WriteGroupDouble(code, view->aspect);
    } else {
      WriteGroupString(code, value);
    }
  }
}

void CDxfWriter::WriteFileStart(const CDxfView& view) { WriteSkeleton(kFileStart, &view); }

void CDxfWriter::WriteFileEnd() {
  // The end part is written first, so the counter is final when the seed is checked.
  WriteSkeleton(kFileEnd, nullptr);
  // The seed must stay above every handle in the file; a very large drawing pushes it up.
  if (m_handleSeedOffset != std::string::npos && m_nextHandle > kDefaultHandleSeed) {
    std::string& out = m_syntax.Output();
    const std::size_t lineEnd = out.find("\r\n", m_handleSeedOffset);
    // The new number may have more digits than the old one, so the text behind it can move.
    // Offsets into the output taken before this call are no longer valid behind the seed.
    out.replace(m_handleSeedOffset, lineEnd - m_handleSeedOffset, FormatInt(m_nextHandle, 16));
  }
}

// ---- pens, brushes, colours ----

bool CDxfWriter::IsPenVisible(const CMetafilePen& pen) {
  // The low four bits of the style hold the line style and the rest are ignored. White counts as
  // invisible, so a white line does not cover what lies beneath it. The mask drops the colour's
  // top byte, which is not part of the RGB value.
  return (pen.style & 0xF) != kPenNull && (pen.colour & 0xFFFFFF) != 0xFFFFFF;
}

bool CDxfWriter::IsBrushVisible(const CMetafileBrush& brush) {
  // Every style but hollow counts as a fill, and the entities written from it are solid in the
  // brush colour: a hatch pattern is not carried over.
  return brush.style != kBrushHollow && (brush.colour & 0xFFFFFF) != 0xFFFFFF;
}

// Finds the entry with the smallest sum of red, green and blue differences. The colour has red in
// its lowest byte. Grey 200, 200, 200 is 39 away from entry 9 and 12 away from entry 254, so it
// becomes 254.
int CDxfWriter::GetColourIndex(std::uint32_t colour) {
  const int r = static_cast<int>(colour & 0xFF);
  const int g = static_cast<int>((colour >> 8) & 0xFF);
  const int b = static_cast<int>((colour >> 16) & 0xFF);
  int best = 1;
  // Larger than any possible distance, which is at most 3 * 255 = 765, so the first entry is
  // always accepted.
  int bestDistance = 16581375;
  for (int i = 1; i <= 255; ++i) {
    const CRgb& entry = kColourTable[i - 1];
    const int distance = std::abs(r - entry.r) + std::abs(g - entry.g) + std::abs(b - entry.b);
    // Strictly less, so the lowest number wins among equal entries: pure red gives 1 although
    // entry 10 is the same colour, and black gives 7 and not 250.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

// The names have to match the line types defined in kFileStart letter for letter, since entities
// refer to them by name.
std::string_view CDxfWriter::LineTypeName(const CMetafilePen& pen) {
  int style = static_cast<int>(pen.style & 0xF);
  // A pen with its own dash pattern is first reduced to one of the standard styles.
  if (style == kPenUserStyle) style = PenStyleFromDashPattern(pen.dashes);
  switch (style) {
    case kPenDash: return "Dashed";
    case kPenDot: return "Dotted";
    case kPenDashDot: return "Dash Dotted";
    case kPenDashDotDot: return "Dash Dot Dotted";
    default: return {};
  }
}

void CDxfWriter::WriteLineType(const CMetafilePen& pen) {
  const std::string_view name = LineTypeName(pen);
  // A solid line gets no group 6. In DXF the entity then takes its layer's line type, which is
  // Continuous for every layer defined in kFileStart.
  if (!name.empty()) WriteGroupString(6, name);
}

// ---- entities ----

void CDxfWriter::WriteLwPolyline(std::string_view layer, bool closed, std::span<const CDblPoint> points,
                                 int bulge, const CMetafilePen& pen) {
  // Returns before anything is written, so an invisible pen leaves no partial entity and uses up
  // no handle.
  if (!IsPenVisible(pen)) return;
  WriteEntityStart("LWPOLYLINE");
  WriteHandle();
  WriteGroupString(100, "AcDbEntity");
  WriteGroupString(8, layer);
  WriteLineType(pen);
  WriteGroupInt(62, GetColourIndex(pen.colour));
  WriteGroupString(100, "AcDbPolyline");
  // The number of points comes ahead of the points and must equal the number written by the loop.
  WriteGroupInt(90, static_cast<int>(points.size()));
  WriteGroupInt(70, closed ? 1 : 0);
  // One constant width for the whole polyline. It is written as given; only the coordinates pass
  // through the transform.
  WriteGroupInt(43, pen.width);
  for (const CDblPoint& p : points) {
    m_syntax.WritePoint(10, p);
    // Every vertex gets the same bulge, the tangent of a quarter of the arc's angle in DXF: 0
    // makes the segments straight, 1 makes each a half circle, as tan(180° / 4) = 1.
    WriteGroupInt(42, bulge);
  }
}

void CDxfWriter::WriteSolid(std::string_view layer, CDblPoint p1, CDblPoint p2, CDblPoint p3, CDblPoint p4,
                            const CMetafileBrush& brush) {
  if (!IsBrushVisible(brush)) return;
  WriteEntityStart("SOLID");
  WriteHandle();
  WriteGroupString(100, "AcDbEntity");
  WriteGroupString(8, layer);
  WriteGroupInt(62, GetColourIndex(brush.colour));
  WriteGroupString(100, "AcDbTrace");
  // A SOLID lists its corners crosswise: the third lies beside the first and the fourth beside the
  // second. Passing them in order around the outline would draw a bow tie.
  m_syntax.WritePoint(10, p1);
  m_syntax.WritePoint(11, p2);
  m_syntax.WritePoint(12, p3);
  m_syntax.WritePoint(13, p4);
}

void CDxfWriter::WriteFill(std::string_view layer, std::span<const CDblPoint> points,
                           const CMetafileBrush& brush) {
  if (!IsBrushVisible(brush)) return;
  const std::size_t n = points.size();
  // Also keeps n - 1 and n - 2, which are unsigned, from wrapping round for an empty list.
  if (n < 3) return;
  // Covers a convex polygon with four-cornered strips, working inward from both ends of the point
  // list. Five points 0 to 4 give the corners 4, 0, 3, 1 and then 3, 1, 2, 2, the last being a
  // triangle with a repeated corner. Four points give a single strip, 3, 0, 2, 1.
  for (std::size_t i = 0; i < (n - 1) / 2; ++i) {
    WriteSolid(layer, points[n - 1 - i], points[i], points[n - 2 - i], points[i + 1], brush);
  }
}

void CDxfWriter::WritePolyline(std::string_view layer, bool closed, std::span<const CDblPoint> points,
                               int bulge, const CMetafilePen& pen, const CMetafileBrush& brush) {
  // The fill goes first so that the outline follows it in the file and lies on top. An open
  // polyline is never filled, whatever its brush.
  if (closed) WriteFill(layer, points, brush);
  WriteLwPolyline(layer, closed, points, bulge, pen);
}

void CDxfWriter::WriteLine(std::string_view layer, double x1, double y1, double x2, double y2,
                           const CMetafilePen& pen) {
  // Written as an open polyline of two points and not as a LINE entity, so that it carries the
  // pen's width.
  const std::array<CDblPoint, 2> points{CDblPoint{x1, y1}, CDblPoint{x2, y2}};
  WriteLwPolyline(layer, false, points, 0, pen);
}

void CDxfWriter::WriteCircle(std::string_view layer, double cx, double cy, double radius,
                             const CMetafilePen& pen, const CMetafileBrush& brush) {
  bool outline = IsPenVisible(pen);
  if (IsBrushVisible(brush)) {
    // A filled disc: a ring of centre-line radius R/2 and width R, as two half-circle arcs.
    const std::array<CDblPoint, 2> ring{CDblPoint{std::trunc(cx - radius / 2), std::trunc(cy)},
                                        CDblPoint{std::trunc(cx + radius / 2), std::trunc(cy)}};
    // The ring is drawn with a pen made from the brush. For radius 10 around 50, 50 its points are
    // 45, 50 and 55, 50, and a width of 10 makes it reach from the centre out to 10. Closed with
    // bulge 1, the two points give two half circles.
    CMetafilePen ringPen;
    ringPen.style = kPenSolid;
    ringPen.width = ToInt(radius);
    ringPen.colour = brush.colour;
    WriteLwPolyline(layer, true, ring, 1, ringPen);
    // An outline in the colour of the fill would not stand out from the disc, so no second entity
    // is written for it.
    if ((pen.colour & 0xFFFFFF) == (brush.colour & 0xFFFFFF)) outline = false;
  }
  // Reached with outline false also when the pen is invisible; the disc, if there was one, is
  // already written by then.
  if (!outline) return;
  WriteEntityStart("CIRCLE");
  WriteHandle();
  WriteGroupString(100, "AcDbEntity");
  WriteGroupString(8, layer);
  WriteLineType(pen);
  WriteGroupInt(62, GetColourIndex(pen.colour));
  WriteGroupString(100, "AcDbCircle");
  m_syntax.WritePoint(10, cx, cy);
  WriteGroupDouble(40, radius);
}

void CDxfWriter::WriteText(std::string_view layer, std::string_view text, const CMetafileFont& font,
                           const CMetafileTextMetrics& metrics, std::uint32_t alignment, CDblPoint reference,
                           std::string_view styleName, std::uint32_t textColour, double lengthScale) {
  // The text height is the character height: the cell height less the internal leading.
  const double height = (metrics.height - metrics.internalLeading) * lengthScale;
  // DXF places text by its characters and not by the font's cell, so the reference point is moved
  // by half the internal leading. That centres the lower text in the cell: a cell of 20 with a
  // leading of 4 gives text 16 high, moved by 2.
  const double leading = metrics.internalLeading * lengthScale;
  // The escapement is in tenths of a degree, so 900 becomes 1.5708 radians. Sine and cosine turn
  // the shift with the text: at 0 it is all in y, at 90 degrees all in x.
  const double angle = font.escapement * 3.1416 / 1800;
  const double dx = leading * std::sin(angle) / 2;
  const double dy = leading * std::cos(angle) / 2;

  int vertical = 0;  // baseline
  CDblPoint point = reference;
  // Bits 8 and 16 of the GDI text alignment hold the vertical part. Top moves the point into the
  // cell by adding the shift and bottom by subtracting it; baseline (24) takes the default and
  // leaves the point where it is.
  switch (alignment & 24) {
    case 0:  // top
      vertical = 3;
      point.x += dx;
      point.y += dy;
      break;
    case 8:  // bottom
      vertical = 1;
      point.x -= dx;
      point.y -= dy;
      break;
    default:
      break;
  }
  int horizontal = 0;  // left
  // Bits 2 and 4 hold the horizontal part in GDI: 2 is right and 6 is centre. DXF numbers them the
  // other way, 1 for centre and 2 for right.
  switch (alignment & 6) {
    case 2: horizontal = 2; break;  // right
    case 6: horizontal = 1; break;  // centre
    default: break;
  }

  WriteEntityStart("TEXT");
  WriteHandle();
  WriteGroupString(100, "AcDbEntity");
  WriteGroupString(8, layer);
  WriteGroupInt(62, GetColourIndex(textColour));
  WriteGroupString(100, "AcDbText");
  m_syntax.WritePoint(10, point);
  // The height is written without decimals and truncated, so 16.8 becomes 16.
  WriteGroupInt(40, ToInt(height));
  WriteGroupString(1, text);
  // Degrees here, unlike the radians used for the shift: an escapement of 900 is written as 90.
  WriteGroupDouble(50, font.escapement / 10.0);
  // The name has to be one of the STYLE table in kFileStart, which defines Standard and Arial.
  WriteGroupString(7, styleName);
  WriteGroupInt(72, horizontal);
  // Readers place text by group 11 as soon as groups 72 or 73 are not 0, and by group 10 for
  // left-aligned baseline text. The same point is written to both, so either case is right.
  m_syntax.WritePoint(11, point);
  // The marker is repeated on purpose: in DXF the vertical alignment, group 73, belongs to a
  // second AcDbText part of the entity.
  WriteGroupString(100, "AcDbText");
  WriteGroupInt(73, vertical);
}
