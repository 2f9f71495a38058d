#pragma once
// Diagram pictures of reports: every diagram fragment draws its diagram into an enhanced metafile
// in the views' diagram units and puts the metafile into the report as a picture.
//
// The metafile is recorded on the recorder's own reference device (96 pixels per inch) in the
// anisotropic mapping with window extent 254 x 254 and viewport extent the device's pixels per
// inch, origin (0, 0): one logical unit is 0.1 mm and y grows downward, as in the diagram views.
// No frame is given: the metafile's frame is the extent of what was drawn, so a picture's natural
// size is its drawing's size in millimetres.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

class CDeviceContext;
class CRenderer;
class CReportDataEnhancedMetafile;
class CReportDataEnhancedMetafileProperties;
class CReportParagraph;

// Logical units of a diagram picture per inch (0.1 mm units).
inline constexpr int kDiagramPictureUnitsPerInch = 254;

// The metafile, with the description in its header, of what `draw` draws into the context it is
// given (already mapped to 0.1 mm; the drawing may clip, select and map further on it).
std::vector<std::uint8_t> RecordDiagramPicture(const std::string& description,
                                               const std::function<void(CDeviceContext&)>& draw);
// The same for a renderer: its Draw with the metafile context as its target (the renderer's
// previous target is put back).
std::vector<std::uint8_t> RecordDiagramPicture(const std::string& description, CRenderer& renderer);

// The printable height a fitted diagram leaves for the lines on its page (twips): the report's
// title with the empty line under it, up to four heading lines of the fragment above the picture,
// the cell's padding with the room below the picture and the empty paragraph after the fragment.
inline constexpr int kDiagramPageReserveTwips = 2950;

// Sizes a picture by a diagram scale: FIT_TO_PAGE_WIDTH (-1) fits it to the printable width, made
// smaller where that would leave it too tall for its page with the lines around it; any other
// value scales both directions by that percentage.
void SetDiagramPictureScale(CReportDataEnhancedMetafileProperties& sizing, int scale);

// Appends the metafile (copied) to the paragraph as a picture sized by the diagram scale; the
// picture item, which holds no picture when the bytes are no whole metafile.
CReportDataEnhancedMetafile* AddDiagramPicture(CReportParagraph& paragraph, std::span<const std::uint8_t> metafile,
                                               int scale);
