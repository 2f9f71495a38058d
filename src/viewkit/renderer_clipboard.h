#pragma once
// Copying a renderer's drawing for other programs: an enhanced metafile, SVG and a PNG image,
// all of the same drawing.
class CRenderer;
class QMimeData;

// MIME types under which the drawing is offered.
inline constexpr const char* kEmfMimeType = "image/x-emf";
inline constexpr const char* kSvgMimeType = "image/svg+xml";
inline constexpr const char* kPngMimeType = "image/png";

// The longest side of the PNG image, in pixels.
inline constexpr int kMaxClipboardImagePixels = 2048;

// Fills the data with the renderer's drawing: the metafile (description "ClipboardMetafile"),
// and SVG and PNG of the drawing's extent at 96 pixels per inch on white; a drawing larger than
// kMaxClipboardImagePixels across gives a PNG of that size at a lower resolution (its size on
// paper stays). The renderer's target context is the same afterwards.
void FillRendererMimeData(CRenderer& renderer, QMimeData& data);

// Puts the drawing on the system clipboard.
void CopyRendererToClipboard(CRenderer& renderer);
