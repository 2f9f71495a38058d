/*
 * Supplies the two constant records that tell link delays from bonus greens, and picks the store
 * and the message by their flag.
 */
#include "properties/link_delay_kind.h"

#include "model/signal_node_control.h"

CLinkDelays& CLinkDelayKind::Store(CSignalNodeControl& control) const {
  return bonusGreen ? control.GetBonusGreens() : control.GetLinkDelays();
}

QString CLinkDelayKind::ValueRuleMessage() const {
  return bonusGreen ? QStringLiteral("The %1 Value cannot be longer than the cycletime of any flowgroup.").arg(word)
                    : QStringLiteral("The %1 Value cannot be less than zero").arg(word);
}

const CLinkDelayKind& LinkDelayKind() {
  // Built at the first call and kept until the program ends, so a dialog can hold a reference to
  // it. The values are matched to the struct's fields by position: a field added or moved there
  // must be added or moved here and in BonusGreenKind.
  static const CLinkDelayKind kind{false, "Link Delay", 158, "Link Delays", 1118,
                                   "Show Link Delays for single Stage Change", 1119, 1120, 1121, 1122, 1123,
                                   {nullptr, nullptr}, 159, 1124, 1125, 1126};
  return kind;
}

const CLinkDelayKind& BonusGreenKind() {
  static const CLinkDelayKind kind{
      true, "Bonus Green", 241, "Bonus Greens", 1637, "Show Bonus Greens for single Stage Change", 1638, 1639, 1640,
      1641, 1642,
      {"A positive bonus green will increase the link green time.  A negative bonus green will decrease the link "
       "green time.",
       "The use of bonus greens will have no effect on calculated stage minimums or the use of link intergreens."},
      242, 1643, 1644, 1645};
  return kind;
}
