#pragma once
// FITGR: the integrity value, always the last card of a document. The writer adds every
// card's reduced checksum to a running total (CIntegrityTotal) and writes the total reduced
// by the checksum modulus. That value lies in -9972..9972, so it is written as a signed
// five-column field; a value outside that range is refused.
#include "cards/card.h"

class CIntegrityTotal {
public:
  // Adds one card's checksum, as Write returned it.
  void Add(int cardChecksum) { m_total += cardChecksum % kCardChecksumModulus; }
  // The integrity value of the cards added so far.
  int Value() const { return CCard::ReduceChecksum(m_total); }

private:
  long long m_total = 0;
};

class CCardFileIntegrity : public CCard {
public:
  explicit CCardFileIntegrity(int value) : m_value(value) {}
  explicit CCardFileIntegrity(CCardStream& stream) { Read(stream); }

  int GetValue() const { return m_value; }

protected:
  void FormatRecords(CCardLineWriter& writer) const override { writer.Begin("FITGR").Int(m_value, 5); }
  void ParseRecord(const CCardFields& fields) override {
    ExpectTag(fields, "FITGR");
    m_value = fields.Int(6, 5);
  }

private:
  int m_value = 0;
};
