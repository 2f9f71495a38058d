#pragma once
// Where the network diagram's items lie, for finding those in a box without looking at every item:
// the layout view's redraw leaves out what lies off view, its hit tests look only near the mouse,
// and a drag measures only what the view shows, so that their cost follows what is on the screen,
// not the size of the network.
//
// Each link (by id) is filed under the box of its line, each connector (by key) under the box of
// its line, each node (by id) under a box that holds its circle and its number. Items are filed in
// the squares of a grid over the diagram that their box meets; an item whose box meets very many
// squares is kept apart and looked at by every search.
//
// The index keeps no pointers into the model: it follows the network through the network's notes
// of what moved, came or went (model/geometry_changes.h). Refresh brings it up to date, from those
// notes when it can, else by filing every item again (another network, or the notes no longer reach
// back far enough). Between a change of the model and the next Refresh, IsCurrent is false and the
// index must not be asked.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/geometry_changes.h"
#include "platform/geometry_types.h"

class CKelvorNetwork;

class CLayoutSpatialIndex {
public:
  using EKind = CGeometryChange::EKind;

  // Brings the index up to date with the network.
  void Refresh(CKelvorNetwork& network);
  // Up to date with this network as it stands.
  bool IsCurrent(const CKelvorNetwork& network) const;
  // Forgets everything; the next Refresh files every item.
  void Clear();

  // The ids of the links or nodes, or the keys of the connectors, whose boxes meet the box (its
  // edges included), each once, in no particular order; appended to `found`.
  void Find(EKind kind, const CRect& box, std::vector<std::int64_t>& found) const;
  std::size_t Count(EKind kind) const { return m_slots[kind].size(); }
  // How many times every item was filed anew (tests tell a follow-up from a rebuild by it).
  std::uint64_t Rebuilds() const { return m_rebuilds; }

  // The box an item of the kind is filed under (tests compare it with the model).
  static CRect LineBox(double startX, double startY, double endX, double endY);
  static CRect NodeBox(double centreX, double centreY, int diameter);

private:
  static constexpr int kCellShift = 10;  // squares of 1,024 units
  static constexpr int kCellsPerSide = 64;
  static constexpr int kMostCells = 64;  // an item meeting more squares is kept apart

  struct CEntry {
    CRect box;
    std::int64_t id = 0;
    EKind kind = EKind::Link;
    bool apart = false;
    bool used = false;
  };
  struct CCellRange {
    int left, top, right, bottom;
  };

  void Rebuild(CKelvorNetwork& network);
  void Apply(CKelvorNetwork& network, const CGeometryChange& change);
  void Set(EKind kind, std::int64_t id, const CRect& box);
  void Remove(EKind kind, std::int64_t id);
  void File(std::uint32_t slot);
  void Unfile(std::uint32_t slot);
  static CCellRange CellsOf(const CRect& box);
  std::vector<std::uint32_t>& Cell(EKind kind, int x, int y) {
    return m_cells[std::size_t(kind) * kCellsPerSide * kCellsPerSide + std::size_t(y) * kCellsPerSide + std::size_t(x)];
  }
  const std::vector<std::uint32_t>& Cell(EKind kind, int x, int y) const {
    return m_cells[std::size_t(kind) * kCellsPerSide * kCellsPerSide + std::size_t(y) * kCellsPerSide + std::size_t(x)];
  }

  std::vector<CEntry> m_entries;
  std::vector<std::uint32_t> m_free;
  std::unordered_map<std::int64_t, std::uint32_t> m_slots[3];
  std::vector<std::vector<std::uint32_t>> m_cells =
      std::vector<std::vector<std::uint32_t>>(std::size_t(3) * kCellsPerSide * kCellsPerSide);
  std::vector<std::uint32_t> m_apart[3];
  // Each search marks the entries it has met, so that an entry in several squares is found once.
  mutable std::vector<std::uint32_t> m_marks;
  mutable std::uint32_t m_mark = 0;
  std::uint64_t m_serial = 0;  // the network's serial, 0 before the first Refresh
  std::uint64_t m_seen = 0;    // the place in its notes up to which the index follows them
  std::uint64_t m_rebuilds = 0;
};
