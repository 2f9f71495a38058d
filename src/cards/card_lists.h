#pragma once
// The list cards: the TRANSYT node list (NLIST), the hill-climb list (HILCL) and a
// time-distance route (ROUTE). Each is one line: fixed fields, then one group of fields per
// entry, as many as the count field says. Reading takes exactly that many entries (fields
// beyond the end of the line read 0); a count of 0 or less reads none.
//
//   NLIST 6-10 entries; from 11, ten columns each: node number, group-with-next flag
//   HILCL 6-10 use default increments, 11-15 use highest accuracy, 16-20 steps;
//         from 21, ten columns each: increment, accuracy
//   ROUTE 6-10 route position, 11-15 links; from 16, five columns each: link number from the
//         upstream end; then the route name to the end of the line
//
// These cards hold plain values; the loader applies them to the network's lists. Overflow:
// every field is a count, a number other objects are found by, or a flag, so a value too wide
// is refused.
#include <string>
#include <string_view>
#include <vector>

#include "cards/card.h"
#include "platform/shared_text.h"

class CNodeList;
class CHillClimbList;
class CTDRoute;

class CCardNodeList : public CCard {
public:
  struct Entry {
    int nodeNumber = 0;
    bool groupWithNext = false;
    friend bool operator==(const Entry&, const Entry&) = default;
  };

  explicit CCardNodeList(std::vector<Entry> entries) : m_entries(std::move(entries)) {
    m_count = int(m_entries.size());
  }
  explicit CCardNodeList(CCardStream& stream) { Read(stream); }
  explicit CCardNodeList(const CNodeList& list);

  // The entry count the card announces; reading makes the entries match it.
  int GetCount() const { return m_count; }
  const std::vector<Entry>& GetEntries() const { return m_entries; }

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  int m_count = 0;
  std::vector<Entry> m_entries;
};

class CCardHillClimbList : public CCard {
public:
  struct Step {
    int increment = 0;
    int accuracy = 0;
    friend bool operator==(const Step&, const Step&) = default;
  };

  CCardHillClimbList(std::vector<Step> steps, bool useDefaultIncrements, bool useHighestAccuracy)
      : m_useDefaultIncrements(useDefaultIncrements), m_useHighestAccuracy(useHighestAccuracy),
        m_count(int(steps.size())), m_steps(std::move(steps)) {}
  explicit CCardHillClimbList(CCardStream& stream) { Read(stream); }
  explicit CCardHillClimbList(const CHillClimbList& list);

  bool GetUseDefaultIncrements() const { return m_useDefaultIncrements; }
  bool GetUseHighestAccuracy() const { return m_useHighestAccuracy; }
  int GetCount() const { return m_count; }
  const std::vector<Step>& GetSteps() const { return m_steps; }

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  bool m_useDefaultIncrements = false;
  bool m_useHighestAccuracy = false;
  int m_count = 0;
  std::vector<Step> m_steps;
};

class CCardRoute : public CCard {
public:
  CCardRoute(int position, kelvor::CSharedText name, std::vector<int> linkNumbers)
      : m_position(position), m_name(std::move(name)), m_count(int(linkNumbers.size())),
        m_linkNumbers(std::move(linkNumbers)) {}
  explicit CCardRoute(CCardStream& stream) { Read(stream); }
  explicit CCardRoute(const CTDRoute& route);
  // The route's card formatted from its own name, which is not copied (it may run to megabytes);
  // the writer's EndCard closes it.
  static void Format(CCardLineWriter& writer, const CTDRoute& route);

  // The route's 1-based place among the routes.
  int GetPosition() const { return m_position; }
  const std::string& GetName() const { return m_name; }
  const kelvor::CSharedText& GetNameText() const { return m_name; }
  int GetCount() const { return m_count; }
  // Link numbers from the upstream end of the route.
  const std::vector<int>& GetLinkNumbers() const { return m_linkNumbers; }

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  static void Format(CCardLineWriter& writer, int position, int count, const std::vector<int>& linkNumbers,
                     const kelvor::CSharedText& name);

  int m_position = 0;
  kelvor::CSharedText m_name;
  int m_count = 0;
  std::vector<int> m_linkNumbers;
};
