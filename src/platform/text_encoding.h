#pragma once
// The one conversion pair between text in memory (UTF-8) and every file format of the
// program (Windows-1252 on disk). Characters that Windows-1252 cannot hold become '?'.
#include <string>
#include <string_view>

namespace kelvor {

// UTF-8 -> Windows-1252 bytes. Malformed UTF-8 sequences and unmappable characters become '?'.
std::string Utf8ToCp1252(std::string_view utf8);

// Windows-1252 bytes -> UTF-8. The five bytes that Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control characters of the same value.
std::string Cp1252ToUtf8(std::string_view cp1252);

// Number of Windows-1252 bytes the UTF-8 text occupies on disk.
std::size_t Cp1252Length(std::string_view utf8);

}  // namespace kelvor

namespace kelvor {

// UTF-8 -> code points, for text layout. Malformed sequences become U+FFFD.
std::u32string Utf8ToUtf32(std::string_view utf8);

// Code points -> UTF-8; values that are no characters become U+FFFD.
std::string Utf32ToUtf8(std::u32string_view text);

// UTF-8 -> UTF-16 code units (characters beyond the basic plane as surrogate pairs), for the
// wide strings of metafile records.
std::u16string Utf8ToUtf16(std::string_view utf8);

// The first maxCharacters characters (code points) of a UTF-8 text, never cut inside one; the
// whole text when it is no longer. Reads only as far as the prefix goes, so a view can take what
// it can show of a text of any length at the cost of what it shows.
std::string_view Utf8Prefix(std::string_view utf8, std::size_t maxCharacters);

}  // namespace kelvor
