#pragma once
// The cards of one flow group: FLOWG (colour and title), FLOGD (description) and NETFG (the
// network-wide values of the flow group).
//
//   FLOWG 6-10 red, 11-15 green, 16-20 blue, 21-end title
//   FLOGD 6-end description
//   NETFG 6-10 cycle time in seconds, 11-15 number of steps
//
// The colour is the platform's colour value: red in the low byte, then green, then blue. Each
// component read is cut to its low eight bits, so a field of 256 reads as 0.
//
// These cards hold plain values; applying them to the flow group follows the model classes.
// Overflow: the colour components always fit; cycle time and steps are clamped with a warning.
#include <cstdint>
#include <string>
#include <string_view>

#include "cards/card_tagged_text.h"

class CFlowGroup;
class CNetworkFlowGroup;

class CCardFlowGroup : public CCard {
public:
  CCardFlowGroup(kelvor::CSharedText title, std::uint32_t colour) : m_title(std::move(title)), m_colour(colour) {}
  explicit CCardFlowGroup(CCardStream& stream) { Read(stream); }
  explicit CCardFlowGroup(const CFlowGroup& group);
  // The flow group's card formatted from its own title, which is not copied (it may run to
  // megabytes); the writer's EndCard closes it.
  static void Format(CCardLineWriter& writer, const CFlowGroup& group);
  // Sets the title, then the colour.
  void ApplyTo(CFlowGroup& group) const;

  const std::string& GetTitle() const { return m_title; }
  std::uint32_t GetColour() const { return m_colour; }

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  static void Format(CCardLineWriter& writer, std::uint32_t colour, const kelvor::CSharedText& title);

  kelvor::CSharedText m_title;
  std::uint32_t m_colour = 0;
};

class CCardFlowGroupDescription : public CCardTaggedText {
public:
  explicit CCardFlowGroupDescription(kelvor::CSharedText description)
      : CCardTaggedText("FLOGD", std::move(description)) {}
  explicit CCardFlowGroupDescription(CCardStream& stream) : CCardTaggedText("FLOGD", stream) {}
  explicit CCardFlowGroupDescription(const CFlowGroup& group);
  void ApplyTo(CFlowGroup& group) const;

  const std::string& GetDescription() const { return GetText(); }
};

class CCardNetworkFlowGroup : public CCard {
public:
  CCardNetworkFlowGroup(int cycleTime, int steps) : m_cycleTime(cycleTime), m_steps(steps) {}
  explicit CCardNetworkFlowGroup(CCardStream& stream) { Read(stream); }
  explicit CCardNetworkFlowGroup(const CNetworkFlowGroup& values);
  // Stores cycle time and steps directly, without checks.
  void ApplyTo(CNetworkFlowGroup& values) const;

  int GetCycleTime() const { return m_cycleTime; }
  int GetSteps() const { return m_steps; }

protected:
  void FormatRecords(CCardLineWriter& writer) const override {
    writer.Begin("NETFG").ClampedInt(m_cycleTime, 5).ClampedInt(m_steps, 5);
  }
  void ParseRecord(const CCardFields& fields) override {
    ExpectTag(fields, "NETFG");
    m_cycleTime = fields.Int(6, 5);
    m_steps = fields.Int(11, 5);
  }

private:
  int m_cycleTime = 0;
  int m_steps = 0;
};
