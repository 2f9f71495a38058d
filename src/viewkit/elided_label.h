#pragma once
// A one-line label for a document's text (a flow group's title in a view's bar): it draws its
// text elided to the room it has, and asks for no more room than a short text needs, so a long
// title neither widens its window nor costs more than what can be shown. Give it ShownText.
#include <QLabel>

class CElidedLabel : public QLabel {
  Q_OBJECT
public:
  // Room asked for at most, in average character widths.
  static constexpr int kPreferredCharacters = 40;

  explicit CElidedLabel(const QString& text = QString(), QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
};
