#pragma once
// Commands. Every menu item and toolbar button carries a command id (57643 Undo, 40002 Zoom In,
// 32825 Show Network Layout View, ...). Views, child frames, the document, the main frame and the
// application answer commands as command targets. The router (command_router.h) offers a command
// to the targets in a fixed order; the first target that handles the id decides its state (the
// update step: enabled, checked, text) and runs it. An id that no target handles is disabled.
//
// A target handles a command either through its command map (AddCommand, the usual way) or by
// overriding OnUpdateCommand and OnCommand (for ranges of ids or computed answers):
//
//   CZoomView::CZoomView() {
//     AddCommand(40002, [this] { ZoomIn(); }, [this](CCommandUpdate& u) { u.Enable(CanZoomIn()); });
//   }
#include <QString>
#include <functional>
#include <map>
#include <vector>

// The state of one command, filled in by the target that handles it. A command starts enabled,
// without a check mark and with the text its action was made with.
class CCommandUpdate {
public:
  explicit CCommandUpdate(int id) : id_(id) {}
  int GetId() const { return id_; }

  void Enable(bool enabled = true) { enabled_ = enabled; }
  // A check mark in the menu, a pressed toolbar button.
  void SetCheck(bool checked = true) {
    checked_ = checked;
    checkSet_ = true;
  }
  // A menu text of the moment (for example "&Undo Move Node").
  void SetText(const QString& text) {
    text_ = text;
    textSet_ = true;
  }

  bool IsEnabled() const { return enabled_; }
  bool HasCheck() const { return checkSet_; }
  bool IsChecked() const { return checked_; }
  bool HasText() const { return textSet_; }
  const QString& GetText() const { return text_; }

private:
  int id_;
  bool enabled_ = true;
  bool checked_ = false, checkSet_ = false;
  QString text_;
  bool textSet_ = false;
};

class CCommandTarget {
public:
  using RunFunction = std::function<void()>;
  using UpdateFunction = std::function<void(CCommandUpdate&)>;

  virtual ~CCommandTarget() = default;

  // The update step: true when this target handles the command, after filling in its state.
  // The default answers from the command map.
  virtual bool OnUpdateCommand(int id, CCommandUpdate& update);
  // Runs a command this target handles; the router calls it only when the update step left the
  // command enabled. The default runs the command map's function.
  virtual void OnCommand(int id);

  // Every id of the command map, in increasing order (a target that answers more ids in its own
  // OnUpdateCommand adds them).
  virtual std::vector<int> GetHandledCommandIds() const;

protected:
  // Handles the command: run does it; update, when given, decides its state (else it is enabled).
  // A second registration of an id replaces the first.
  void AddCommand(int id, RunFunction run, UpdateFunction update = {});

private:
  struct Entry {
    RunFunction run;
    UpdateFunction update;
  };
  std::map<int, Entry> commands_;
};
