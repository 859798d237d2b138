#pragma once
// A one-line text that takes the width it is given and no more: a longer
// text is cut with an ellipsis (its whole shows as the tip), so that what it
// shows never makes its window grow.
#include <QtWidgets/QLabel>

class TElidedLabel : public QLabel
{
public:
    explicit TElidedLabel(QWidget *parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The text as drawn in the label's present width.
    QString ShownText() const;

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
};
