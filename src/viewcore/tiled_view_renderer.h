#pragma once
// The display-free half of the tiled views: a grid of equally sized pictures (tiles) on a
// scrollable page, rows and columns with fixed gaps between them and an optional title above.
// Which item sits at which position is kept in a tile position map owned by the data being
// arranged; a factory makes the renderer of one tile on demand. The layout renderer draws the
// tiles, the selected tile's frame and the drop marker of a drag, finds tiles and drop targets
// under a point and rearranges the map when a tile is dropped.
//
// All sizes and positions are logical units of the view's mapping.
#include <map>
#include <memory>
#include <string>

#include "platform/renderer.h"

// Position key -> item number (0 or greater; the owner decides what the numbers mean).
// Key of (row, column) = row * 16834 + column, so a row holds at most 16834 columns.
class CTilePositionMap {
public:
  static constexpr int kColumnsPerRow = 16834;
  static constexpr int kMaxRow = 0x7FFFFFFF / kColumnsPerRow - 1;

  // The key of a position, or -1 for a position no key can name (negative, a column of 16834
  // or more, a row whose key would overflow).
  static int MakeKey(int row, int column);
  static int KeyRow(int key) { return key / kColumnsPerRow; }
  static int KeyColumn(int key) { return key % kColumnsPerRow; }

  bool Lookup(int key, int& item) const;
  bool HasItemAt(int row, int column) const;
  void SetAt(int key, int item) { m_items[key] = item; }
  void SetAt(int row, int column, int item) { m_items[MakeKey(row, column)] = item; }
  void RemoveAll() { m_items.clear(); }
  bool IsEmpty() const { return m_items.empty(); }
  int GetCount() const { return int(m_items.size()); }
  const std::map<int, int>& Items() const { return m_items; }
  friend bool operator==(const CTilePositionMap&, const CTilePositionMap&) = default;

private:
  std::map<int, int> m_items;
};

// Draws one tile into its area.
class CTileRenderer : public CRenderer {
public:
  using CRenderer::CRenderer;
  void GetBounds(CRect& bounds) override { bounds = m_area; }
  // Whether the tile has something to draw now.
  virtual bool CanDraw() { return true; }
};

// Makes the renderers of the tiles of one map.
class CTileRendererFactory {
public:
  virtual ~CTileRendererFactory() = default;
  // The renderer of the tile at the position, drawing into the rectangle on the context, or
  // null when no tile is drawn there.
  virtual std::unique_ptr<CTileRenderer> CreateRenderer(CDeviceContext* dc, const CRect& tile, int row,
                                                        int column) = 0;
  // Largest row (column) of any key in the map + 1; 0 for an empty map or none.
  virtual int GetRowCount() const;
  virtual int GetColumnCount() const;
  const CTilePositionMap* GetPositionMap() const { return m_pPositionMap; }
  CTilePositionMap* GetPositionMap() { return m_pPositionMap; }

protected:
  CTilePositionMap* m_pPositionMap = nullptr;  // set by the derived factory
};

// Where a dragged tile goes relative to the drop target.
enum ETileDropMode : int {
  kDropBefore = 0,  // above the target, in its column
  kDropLeft = 1,    // left of it, in its row
  kDropAfter = 2,   // below it, in its column
  kDropRight = 3,   // right of it, in its row
  kDropOnto = 4,    // onto the (empty) target position
};

// Moves the item at the source key next to (or onto) the target as the drop mode says, opening
// and closing gaps so that the tiles of the row or column stay together. False, with the map
// untouched, when nothing would change or the move is not possible: no item at the source, a
// position no key can name, an occupied position for mode 4, or a tile pushed beyond the
// last column of a row.
bool RearrangeTiles(CTilePositionMap& map, int sourceKey, int targetKey, int mode);

class CTiledViewRenderer : public CRenderer {
public:
  CTiledViewRenderer(const CRect& area, int tileWidth, CTileRendererFactory* factory, bool fitToArea,
                     double aspect);

  void Draw() override;
  // (0, 0) to GetTotalSize.
  void GetBounds(CRect& bounds) override;

  CSize GetTileSize() const;
  CRect GetTileRect(int row, int column) const;
  // The tile with half of the gaps around it.
  CRect GetGapRect(int row, int column) const;
  CSize GetTotalSize() const;

  // The first position (rows, then columns) with a tile whose rectangle holds the point;
  // (-1, -1) and false when none.
  bool FindTileAt(CPoint p, int& row, int& column) const;
  std::unique_ptr<CTileRenderer> TileRendererAt(CPoint p) const;
  // The cell under the point and where in it a dropped tile would go.
  void DropTargetAt(CPoint p, int& row, int& column, int& mode) const;
  bool Rearrange(int sourceKey, int targetKey, int mode);

  void SetClip(const CRect& clip) {
    m_bUseClip = true;
    m_clip = clip;
  }
  void SetSelectedTile(int row, int column) {
    m_nSelectedRow = row;
    m_nSelectedColumn = column;
  }
  int GetSelectedRow() const { return m_nSelectedRow; }
  int GetSelectedColumn() const { return m_nSelectedColumn; }
  void SetTitle(const std::string& title) { m_title = title; }
  const std::string& GetTitle() const { return m_title; }
  void ShowDropMarker(int row, int column, int mode) {
    m_bShowDropMarker = true;
    m_nDropRow = row;
    m_nDropColumn = column;
    m_nDropMode = mode;
  }

private:
  int RowCount() const { return m_pFactory ? m_pFactory->GetRowCount() : 0; }
  int ColumnCount() const { return m_pFactory ? m_pFactory->GetColumnCount() : 0; }
  std::unique_ptr<CTileRenderer> MakeTile(int row, int column) const;

  int m_nTileWidth;
  CTileRendererFactory* m_pFactory;
  bool m_bFitToArea;
  double m_dAspect;
  bool m_bUseClip = false;
  CRect m_clip;
  int m_nSelectedRow = 0, m_nSelectedColumn = 0;
  std::string m_title;
  bool m_bShowDropMarker = false;
  int m_nDropRow = -1, m_nDropColumn = -1;
  int m_nDropMode = kDropOnto;
};
