#pragma once
// Option cards: each report fragment keeps the options of its kind in one card line, which
// follows the fragment's REPF card in the document file and in report templates. One card class
// per kind (one shared by header and footer, one by the three graph kinds). A card is made from a
// fragment, to be written, or from a line, to be applied to a fragment just created from its
// REPF card.
//
// Options that name network objects are stored as what the user sees: flow groups and
// time-distance routes by their 1-based position, nodes by node number, -1 for none. The card
// translates through the network it was made for; a template clears them before writing.
#include <string>

class CKelvorNetwork;
class CReportFragment;

class CCardDerivedReportFragment {
public:
  explicit CCardDerivedReportFragment(CKelvorNetwork* network) : m_pNetwork(network) {}
  virtual ~CCardDerivedReportFragment() = default;
  CCardDerivedReportFragment(const CCardDerivedReportFragment&) = delete;
  CCardDerivedReportFragment& operator=(const CCardDerivedReportFragment&) = delete;

  // The card line, ending in a line feed.
  virtual std::string GetLine() const = 0;
  // Copies the card's values into the fragment (of the card's kind), references back to ids.
  virtual void ApplyTo(CReportFragment* fragment) const = 0;
  // Sets the card's references to -1 before a template is written.
  virtual void ClearDocumentReferences() = 0;

protected:
  CKelvorNetwork* m_pNetwork;  // not owned
};

// Makes the card of a kind in both directions; the caller owns the card. Null for a kind that
// has no card.
class CCardDerivedReportFragmentAbstractFactory {
public:
  virtual ~CCardDerivedReportFragmentAbstractFactory() = default;
  virtual CCardDerivedReportFragment* CreateCardFromFragment(int kind, CReportFragment* fragment) = 0;
  virtual CCardDerivedReportFragment* CreateCardFromLine(int kind, const std::string& line) = 0;
};

// The program's option cards for kinds 0 to 17, over the network of the document being read or
// written (references are translated through it).
class CKelvorCardReportFragmentFactory : public CCardDerivedReportFragmentAbstractFactory {
public:
  explicit CKelvorCardReportFragmentFactory(CKelvorNetwork* network) : m_pNetwork(network) {}
  CCardDerivedReportFragment* CreateCardFromFragment(int kind, CReportFragment* fragment) override;
  CCardDerivedReportFragment* CreateCardFromLine(int kind, const std::string& line) override;

private:
  CKelvorNetwork* m_pNetwork;  // not owned
};
