#pragma once
// Keeps a refused value in its edit field: a mouse press into another child window of the
// MDI area first asks the focused field to commit its value, and is swallowed (neither
// activating nor reaching the other window) while the field refuses it.
#include <QObject>
#include <QPointer>

class QMdiArea;
class QMdiSubWindow;

class CKelvorMDIClient : public QObject {
  Q_OBJECT
public:
  // Watches the presses of the whole application that land in the area.
  explicit CKelvorMDIClient(QMdiArea* area);
  ~CKelvorMDIClient() override;

  // Presses swallowed so far.
  int SwallowedPresses() const { return swallowed_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QMdiSubWindow* ChildOf(QObject* object) const;

  QPointer<QMdiArea> area_;
  bool swallowRelease_ = false;
  int swallowed_ = 0;
};
