#pragma once
// What tells link delays (lags) from bonus greens on their node page and in their dialog: texts,
// control ids, the node's store of the kind and the rule of its values. One page class and one
// dialog class serve both kinds through it.
#include <QString>

class CLinkDelays;
class CSignalNodeControl;

struct CLinkDelayKind {
  bool bonusGreen;
  const char* word;  // "Link Delay" or "Bonus Green", in the dialog's title and value message
  // The node page.
  int pageTemplateId;
  const char* pageCaption;
  int filterId;
  const char* filterText;
  int stageChangeComboId;
  int listId;
  int newId, editId, deleteId;
  const char* notes[2];  // explanatory texts under the list; null where there are none
  // The dialog.
  int dialogId;
  int dialogStageChangeId, dialogLinkId, dialogValueId;

  // The node's store of this kind.
  CLinkDelays& Store(CSignalNodeControl& control) const;
  // The message of the value rule.
  QString ValueRuleMessage() const;
};

const CLinkDelayKind& LinkDelayKind();
const CLinkDelayKind& BonusGreenKind();
