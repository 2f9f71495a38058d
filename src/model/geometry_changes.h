#pragma once
// Notes of where the diagram changed: each time a link's line or a node's circle is set, or a
// link, node or connector comes or goes, the network notes the item by its id (a connector by its
// key). What keeps the places of items (the layout view's index, the parts of its picture a drag
// draws again) reads the notes made since it last looked and brings itself up to date from them,
// instead of looking at every item of a large network. Only the latest notes are kept: a reader
// that fell further behind (a network read from a file, an automatic layout of every link) is
// told so and looks at everything again.
//
// Every network has its own serial number in the process, so that a reader also tells a network
// that replaced another (an Undo, an Open) from the one it looked at.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

struct CGeometryChange {
  enum EKind : std::uint8_t { Link, Node, Connector };
  EKind kind = Link;
  std::int64_t id = 0;  // a link's or node's id, a connector's key
  bool operator==(const CGeometryChange&) const = default;
};

class CGeometryChanges {
public:
  // Notes beyond this many since a reader last looked make it look at everything.
  static constexpr std::size_t kKept = 4096;

  CGeometryChanges() : m_serial(NextSerial()) {}
  CGeometryChanges(const CGeometryChanges&) = delete;
  CGeometryChanges& operator=(const CGeometryChanges&) = delete;

  void Note(CGeometryChange::EKind kind, std::int64_t id) {
    const CGeometryChange change{kind, id};
    if (m_notes.size() >= kKept) {
      m_first += m_notes.size();
      m_notes.clear();
    }
    m_notes.push_back(change);
  }

  // This network takes the place of `replaced` (an Undo or a Redo put it there) and differs from
  // it in the items `differences` names: a reader that followed the replaced network to its end
  // follows this one by those notes instead of looking at everything. False, with nothing taken
  // over, when there are more differences than notes are kept.
  bool Continue(const CGeometryChanges& replaced, const std::vector<CGeometryChange>& differences) {
    if (differences.size() > kKept) return false;
    m_serial = replaced.m_serial;
    m_first = replaced.End();
    m_notes = differences;
    return true;
  }

  std::uint64_t Serial() const { return m_serial; }
  // The place after the last note: where a reader that has seen everything stands.
  std::uint64_t End() const { return m_first + m_notes.size(); }
  // The notes from the place on (none when it is End()); false when some are no longer kept.
  bool Since(std::uint64_t from, const CGeometryChange*& first, std::size_t& count) const {
    if (from < m_first || from > End()) return false;
    first = m_notes.data() + (from - m_first);
    count = std::size_t(End() - from);
    return true;
  }

private:
  static std::uint64_t NextSerial() {
    static std::atomic<std::uint64_t> serial{0};
    return ++serial;
  }
  std::uint64_t m_serial;
  std::uint64_t m_first = 0;  // the place of m_notes[0]
  std::vector<CGeometryChange> m_notes;
};
