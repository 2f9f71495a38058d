/*
 * Holds the row names and field headings of the TRANSYT card grid in two tables, one for version
 * setting 2 and one for the other settings. Each builder starts from the shared names and
 * headings, then adds the cards of its own version. Headings are laid out through a small chained
 * helper that is addressed by end column and starts with every field but the first marked as not
 * used, so a builder sets just the fields a card has. The tables are built once, on the first
 * lookup, and the lookup functions at the end read from them and give an empty string for what
 * they do not find.
 */
#include "viewcore/transyt_card_names.h"

#include <initializer_list>
#include <utility>

namespace {

// Sixteen fields of five columns make up the 80 columns of a card.
constexpr int kFields = 16;

// Sixteen headings, "Card number" first and "Not used" until set.
class CHeadings {
public:
  // Fields that a builder leaves alone keep the not-used text, so a heading left out below marks
  // its field as not used in the grid.
  CHeadings() : m_texts(kFields, kTransytFieldNotUsed) { m_texts[0] = "Card number"; }
  // The field that ends at the column.
  CHeadings& At(int endColumn, const std::string& text) {
    // Column 5 maps to element 0 and column 80 to element 15. The index is not checked, so callers
    // must pass a multiple of 5 from 5 to 80.
    m_texts[static_cast<std::size_t>(endColumn / 5 - 1)] = text;
    return *this;
  }
  CHeadings& Range(int firstEnd, int lastEnd, const std::string& text) {
    // Both ends are included: Range(15, 30, ...) sets the four fields that end at 15, 20, 25 and
    // 30.
    for (int end = firstEnd; end <= lastEnd; end += 5) At(end, text);
    return *this;
  }
  // Returns a copy, so the texts outlive the temporary at the end of a chained expression, and a
  // named helper can be read for several cards.
  std::vector<std::string> Texts() const { return m_texts; }

private:
  std::vector<std::string> m_texts;
};

// Numbered("Stage ", 3, " minimum") gives "Stage 3 minimum".
std::string Numbered(const char* before, int n, const char* after) { return before + std::to_string(n) + after; }

// The headings every setting shares.
void AddCommonHeadings(std::map<int, std::vector<std::string>>& h) {
  h[1] = CHeadings()
             .At(10, "Cycle time")
             .At(15, "Number of steps")
             .At(20, "Time period")
             .At(25, "Start effective green displacement")
             .At(30, "End effective green displacement")
             .At(35, "EQUISAT setting")
             .At(40, "Double-cycling type")
             .At(45, "Scale all flows")
             .At(50, "Scale all cruise times or speeds")
             .At(55, "Use cruise times or speeds")
             .At(60, "Optimisation type")
             .At(65, "Number of copies of final output")
             .At(70, "Hillclimb output")
             .At(75, "Value of 1 pcu-hour of delay")
             .At(80, "Value of 100 stops")
             .Texts();
  h[2] = CHeadings().Range(10, 80, "Node number in node list").Texts();
  CHeadings increments, accuracies;
  // Fifteen fields follow the card number: k = 1 lands on column 10 and k = 15 on column 80.
  for (int k = 1; k <= 15; ++k) {
    increments.At(5 + 5 * k, EnglishOrdinal(k) + " change increment");
    accuracies.At(5 + 5 * k, "Accuracy with " + EnglishOrdinal(k) + " increment");
  }
  h[4] = increments.Texts();
  h[6] = accuracies.Texts();
  h[7] = CHeadings()
             .At(10, "First shared stopline : Major link number")
             .Range(15, 30, "First shared stopline : Minor link number")
             .At(35, "Second shared stopline : Major link number")
             .Range(40, 55, "Second shared stopline : Minor link number")
             .At(60, "Third shared stopline : Major link number")
             .Range(65, 80, "Third shared stopline : Minor link number")
             .Texts();
  const std::vector<std::string> threeStages = CHeadings()
                                                   .At(10, "Node number")
                                                   .At(15, "Stage 1 change time")
                                                   .At(20, "Stage 1 minimum")
                                                   .At(25, "Stage 2 change time")
                                                   .At(30, "Stage 2 minimum")
                                                   .At(35, "Stage 3 change time")
                                                   .At(40, "Stage 3 minimum")
                                                   .Texts();
  // The three card types share one layout; columns 45 to 80 stay not used.
  for (int card : {21, 22, 23}) h[card] = threeStages;
  CHeadings offsets;
  // Seven pairs of node and change time: the last one takes columns 70 and 75, which leaves column
  // 80 not used.
  for (int end = 10; end <= 70; end += 10) offsets.At(end, "Node number").At(end + 5, "Stage 1 change time");
  h[28] = offsets.Texts();
  h[29] = CHeadings()
              .At(10, "Use stop weight on 31's")
              .At(15, "Use delay weight on 31's")
              .At(20, "Use old stop weight format")
              .Texts();
  h[30] = CHeadings()
              .At(10, "Give-way link number")
              .At(15, "1st opposing link number")
              .At(20, "2nd opposing link number")
              .At(25, "% giving way to 1st link only")
              .At(30, "Coefficient A1 x 100")
              .At(35, "Coefficient A2 x 100")
              .At(60, "Link length")
              .At(65, "Stop weight")
              .At(70, "Opposed maximum flow")
              .At(75, "Delay weight")
              .At(80, "Dispersionfactor")
              .Texts();
  CHeadings links;
  links.At(10, "Link number").At(15, "Node number at link exit");
  // Two greens of four parts fill columns 20 to 55, so the link length set below at column 60
  // follows without a gap. Another part here would run into it.
  int end = 20;
  for (const char* green : {"First green : ", "Second green : "})
    for (const char* part : {"Start stage number", "Start lag", "End stage number", "End lag"}) {
      links.At(end, std::string(green) + part);
      end += 5;
    }
  h[31] = links.At(60, "Link length")
              .At(65, "Stop weight")
              .At(70, "Saturation flow")
              .At(75, "Delay weight")
              .At(80, "Dispersionfactor")
              .Texts();
  CHeadings inflows;
  inflows.At(10, "Link number").At(15, "Total flow").At(20, "Uniform flow");
  // Four inflows of three fields take columns 25 to 80, which fills the card exactly.
  end = 25;
  for (const char* which : {"First", "Second", "Third", "Fourth"})
    for (const char* part : {" inflow : From link number", " inflow : Flow", " inflow : Cruise time or speed"}) {
      inflows.At(end, std::string(which) + part);
      end += 5;
    }
  h[32] = inflows.Texts();
  CHeadings flares;
  flares.At(10, "Link number");
  // Flare 1 takes columns 15 and 20, flare 3 columns 35 and 40; the rest of the card stays not
  // used.
  for (int k = 1; k <= 3; ++k)
    flares.At(5 + 10 * k, "Saturation flow of " + EnglishOrdinal(k) + " flare")
        .At(10 + 10 * k, "Effective length of " + EnglishOrdinal(k) + " flare");
  h[33] = flares.Texts();
  CHeadings graphs;
  // Two pages of four graphs take columns 10 to 45.
  end = 10;
  for (const char* page : {"First page : ", "Second page : "})
    for (const char* slot : {"Top left", "Top right", "Bottom left", "Bottom right"}) {
      graphs.At(end, std::string(page) + slot + " link number");
      end += 5;
    }
  h[35] = graphs.Texts();
  CHeadings scaling, queues;
  // Five groups of three fields start at columns 10, 25, 40, 55 and 70. Both card types repeat in
  // the same rhythm, so one loop fills them.
  for (int start = 10; start <= 70; start += 15) {
    scaling.At(start, "Link number").At(start + 5, "Link flow scale %").At(start + 10, "Link cruise speed/time scale %");
    queues.At(start, "Link number").At(start + 5, "Queue stacking capacity").At(start + 10, "Excess queue weight");
  }
  h[36] = scaling.Texts();
  h[38] = queues.Texts();
  CHeadings fuel;
  end = 10;
  for (const char* letter : {"A", "B", "C", "D", "E"}) {
    fuel.At(end, std::string("Coefficent ") + letter + " for fuel equations");
    end += 5;
  }
  h[37] = fuel.Texts();
}

// The names every setting shares.
std::map<int, std::string> CommonNames() {
  // Returned by value, so each builder gets a map of its own to extend.
  return {{1, "Control card"},     {2, "Node list"},        {4, "Hillclimb control"}, {6, "Hillclimb accuracy"},
          {7, "Shared stoplines"}, {28, "Initial offsets"}, {29, "P.Index options"},  {30, "Give-way link"},
          {31, "Link data"},       {32, "Link inflows"},    {33, "Flared links"},     {35, "Graph plot"},
          {36, "Flow/speed scaling"}, {37, "Fuel consumption"}, {38, "Queue reduction"}};
}

CTransytCardTexts BuildEarlierVersionTexts() {
  CTransytCardTexts t;
  t.names = CommonNames();
  // These card types are named here and not among the shared names, because the version 12 table
  // gives 11 to 17 other names.
  for (int card : {11, 12, 13, 14, 15, 16, 17, 21, 22, 23}) t.names[card] = "Node data";
  AddCommonHeadings(t.headings);
  CHeadings nodeData;
  nodeData.At(10, "Node number");
  // Stage 1 takes columns 15 and 20, stage 7 columns 75 and 80, so seven stages are the most this
  // layout can hold.
  for (int s = 1; s <= 7; ++s)
    nodeData.At(5 + 10 * s, Numbered("Stage ", s, " change time")).At(10 + 10 * s, Numbered("Stage ", s, " minimum"));
  for (int card = 11; card <= 17; ++card) t.headings[card] = nodeData.Texts();
  return t;
}

CTransytCardTexts BuildVersion12Texts() {
  CTransytCardTexts t;
  t.names = CommonNames();
  t.names[40] = "Emissions data";
  t.names[41] = "Route description";
  t.names[42] = "Route definition";
  // Three cards each of working, original and stored timings.
  const char* kinds[] = {"Minimum green times", "Preceding interstage", "Initial node timings"};
  const char* copies[] = {" (working)", " (orginal)", " (storage1)"};
  // The remainder picks the kind and the quotient the copy, so cards 10 to 12 are the working set,
  // 13 to 15 the second and 16 to 18 the third. Card 14 (i = 4) gets the second kind with the
  // second copy.
  for (int i = 0; i < 9; ++i) t.names[10 + i] = std::string(kinds[i % 3]) + copies[i / 3];
  AddCommonHeadings(t.headings);
  // For each kind, the heading of column 15 and the ending of the stage headings. The order must
  // match that of the kinds above, since both are indexed by i % 3.
  const std::pair<const char*, const char*> stageFields[] = {
      {"Not used", " minimum green"}, {"Not used", " preceding interstage"}, {"Double-cycled flag", " change time"}};
  for (int i = 0; i < 9; ++i) {
    CHeadings h;
    h.At(10, "Node number").At(15, stageFields[i % 3].first);
    // Ten stages take columns 20 to 65, one field each, unlike the two fields a stage has in the
    // earlier layout.
    for (int s = 1; s <= 10; ++s) h.At(15 + 5 * s, Numbered("Stage ", s, stageFields[i % 3].second));
    t.headings[10 + i] = h.Texts();
  }
  t.headings[40] = CHeadings()
                       .At(10, "Link number")
                       .At(15, "Calculate emissions flag")
                       .At(20, "Year")
                       .At(25, "Road type")
                       .At(30, "Proportion of LDV (%)")
                       .At(35, "Proportion of HDV (%)")
                       .At(40, "LDV: Proportion of passenger cars (%)")
                       .At(45, "LDV: Proportion of light goods vehicles (%)")
                       .At(50, "HDV: Proportion of buses and coaches (%)")
                       .At(55, "HDV: Proportion of rigid HGV (%)")
                       .At(60, "HDV: Proportion of articulated HGV (%)")
                       .Texts();
  t.headings[41] = CHeadings().At(10, "Route number").Range(15, 80, "Route description").Texts();
  t.headings[42] = CHeadings().At(10, "Route number").Range(15, 80, "Link number").Texts();
  return t;
}

}  // namespace

// The special cases are right for 1 to 20; the counters in this code go no higher than 15.
std::string EnglishOrdinal(int n) {
  switch (n) {
    case 1:
      return "1st";
    case 2:
      return "2nd";
    case 3:
      return "3rd";
    default:
      return std::to_string(n) + "th";
  }
}

const CTransytCardTexts& TransytCardTexts(int tranVersion) {
  // Function-local statics: both tables are built on the first call, whichever version is asked
  // for, and the returned reference stays valid until the program ends.
  static const CTransytCardTexts earlier = BuildEarlierVersionTexts();
  static const CTransytCardTexts version12 = BuildVersion12Texts();
  return tranVersion == 2 ? version12 : earlier;
}

std::string TransytCardName(int tranVersion, int cardNumber) {
  const auto& names = TransytCardTexts(tranVersion).names;
  const auto it = names.find(cardNumber);
  // Uses find rather than the index operator, which would not compile on the constant map and
  // would otherwise add an empty entry.
  return it != names.end() ? it->second : std::string();
}

std::string TransytFieldHeading(int tranVersion, int cardNumber, int field) {
  const auto& headings = TransytCardTexts(tranVersion).headings;
  const auto it = headings.find(cardNumber);
  // The range check must come before the lookup below, which does not check its index. A field the
  // card does not use passes it and gives the not-used text, not an empty string.
  if (it == headings.end() || field < 1 || field > kFields) return {};
  return it->second[static_cast<std::size_t>(field - 1)];
}
