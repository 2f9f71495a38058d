#pragma once
// A print page says which part of the network diagram is printed on one sheet and how: its
// print zone (a rectangle in diagram coordinates, tenths of a millimetre), its scale or
// fit-to-page choice, crop, paper orientation, title and title block. Pages are held by
// CPrintPages (print_pages.h), numbered 1 to 100 in the order they are printed.
#include <string>

#include "platform/device_context.h"
#include "printing/drawing_frame.h"

class CPrintableDocument;
class CPrintPage;
class CPrintPages;

class CPrintZone {
public:
  // Hit-test codes of a point against the zone (HitTest).
  enum { HitNone = 0, HitInside = 1, HitLeft = 2, HitTop = 3, HitRight = 4, HitBottom = 5,
         HitTopLeft = 6, HitTopRight = 7, HitBottomLeft = 8, HitBottomRight = 9 };
  // Distance, in diagram units, within which a point is near an edge.
  static constexpr int HitTolerance = 10;
  static constexpr CRect DefaultRect{603, 1182, 1398, 1690};

  explicit CPrintZone(CPrintPage* page = nullptr) : m_page(page) {}
  virtual ~CPrintZone() = default;

  CPrintPage* GetPage() const { return m_page; }
  // Set while its page is the document's current print page.
  bool IsCurrent() const { return m_current; }
  void SetCurrent(bool current) { m_current = current; }

  // Left, top, right, bottom as stored; top is the smaller y of a zone drawn normally.
  const CRect& GetRect() const { return m_rect; }
  void SetRect(const CRect& rect) { m_rect = rect; }
  void SetRect(int left, int top, int right, int bottom) { m_rect = CRect{left, top, right, bottom}; }
  // The page's specific scale, used unless the zone is scaled to fit the page.
  double GetScale() const { return m_scale; }
  void SetScale(double scale) { m_scale = scale; }
  // The range of scales a user may give a page. ClampScale brings a scale to its edge; ScaleError
  // is the message that refuses a typed scale outside it (empty when allowed).
  static constexpr double MinScale = 0.1;
  static constexpr double MaxScale = 5.0;
  static double ClampScale(double scale);
  static std::string ScaleError(double scale);
  // "Scale To Fit Print Zone to Page".
  bool GetScaleToFit() const { return m_scaleToFit; }
  void SetScaleToFit(bool fit) { m_scaleToFit = fit; }
  // "Crop To Print Zone".
  bool GetCropToPrintZone() const { return m_crop; }
  void SetCropToPrintZone(bool crop) { m_crop = crop; }

  // Draws the zone on the diagram (diagram coordinates): light shading that leaves the diagram
  // visible through it, the page number in a box at the top-left corner and the outline, solid
  // green for the current page and dashed otherwise. Given bounds, only unites the zone into
  // them and draws nothing.
  void Draw(CDeviceContext* dc, CRect* bounds = nullptr) const;
  // Shading colour of the zone, drawn with R2_NOTXORPEN.
  static constexpr COLORREF ShadingColour = 0xF5F5F5;
  static constexpr COLORREF OutlineColour = 0x00FF00;

  // Which part of the zone the point is on: a corner, an edge, inside or none (the Hit codes).
  int HitTest(int x, int y) const;
  // The scale that fits the zone into the target rectangle (the drawing area of a sheet): the
  // smaller of the two axis ratios. An axis along which the zone has no extent does not
  // constrain; a zone without extent at all gives 1.
  double GetFitScale(int left, int top, int right, int bottom) const;
  // The scale the page prints at: the fit scale when scaled to fit, else the specific scale.
  double GetEffectiveScale(int left, int top, int right, int bottom) const {
    return m_scaleToFit ? GetFitScale(left, top, right, bottom) : m_scale;
  }

private:
  void DrawShading(CDeviceContext* dc) const;

  CPrintPage* m_page;
  bool m_current = false;
  CRect m_rect = DefaultRect;
  double m_scale = 1.0;
  bool m_scaleToFit = false;
  bool m_crop = true;
};

class CPrintPage {
public:
  enum { Portrait = 0, Landscape = 1 };
  enum { TitleBlockNone = 0, TitleBlockLeft = 1, TitleBlockTop = 2, TitleBlockRight = 3, TitleBlockBottom = 4 };

  CPrintPage(CPrintPages* owner, int position, int id) : m_owner(owner), m_position(position), m_id(id) {}
  CPrintPage(const CPrintPage&) = delete;
  CPrintPage& operator=(const CPrintPage&) = delete;
  virtual ~CPrintPage() = default;

  CPrintPages* GetOwner() const { return m_owner; }
  // The document of the owning list, or null.
  CPrintableDocument* GetDocument() const;
  // The page number: 1-based, equal to the page's place in its list.
  int GetPosition() const { return m_position; }
  // From 1001, issued by the owning list and never reused.
  int GetId() const { return m_id; }
  // The page number as the zone's label shows it.
  std::string GetNumberText() const { return std::to_string(m_position); }

  int GetOrientation() const { return m_orientation; }
  void SetOrientation(int orientation) { m_orientation = orientation; }
  int GetTitleBlockPosition() const { return m_titleBlockPosition; }
  void SetTitleBlockPosition(int position) { m_titleBlockPosition = position; }
  // The page title, shown in the title block as "Drawing Title".
  const std::string& GetName() const { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }
  // "Indicate scale on title block".
  bool GetIndicateScale() const { return m_indicateScale; }
  void SetIndicateScale(bool indicate) { m_indicateScale = indicate; }
  // Tenths of a millimetre: the width applies with the block at the left or right, the height
  // with it at the top or bottom. A user gives 1 to 5000; with validate, a size outside that is
  // refused (std::range_error with the message below) and nothing changes. Files are read
  // without validation.
  static constexpr int MinTitleBlockSize = 1;
  static constexpr int MaxTitleBlockSize = 5000;
  static constexpr const char* TitleBlockWidthMessage = "Title block width must be a whole number from 1 to 5000";
  static constexpr const char* TitleBlockHeightMessage = "Title block height must be a whole number from 1 to 5000";
  static void ValidateTitleBlockWidth(int width);
  static void ValidateTitleBlockHeight(int height);
  int GetTitleBlockWidth() const { return m_titleBlockWidth; }
  void SetTitleBlockWidth(int width, bool validate = false);
  int GetTitleBlockHeight() const { return m_titleBlockHeight; }
  void SetTitleBlockHeight(int height, bool validate = false);

  CPrintZone& GetZone() { return m_zone; }
  const CPrintZone& GetZone() const { return m_zone; }
  // The frame and title block of the printed sheet, filled afresh for every print.
  CDrawingFrame& GetDrawingFrame() { return m_drawingFrame; }
  const CDrawingFrame& GetDrawingFrame() const { return m_drawingFrame; }

private:
  friend class CPrintPages;  // keeps positions equal to places

  CPrintPages* m_owner;
  int m_position;
  int m_id;
  int m_orientation = Landscape;
  int m_titleBlockPosition = TitleBlockRight;
  std::string m_name;
  bool m_indicateScale = false;
  int m_titleBlockWidth = 600;
  int m_titleBlockHeight = 200;
  CPrintZone m_zone{this};
  CDrawingFrame m_drawingFrame;
};
