/*
 * Draws a label's text on one line, cut on the right with an ellipsis to the contents width, and
 * reports a width hint of zero so that layouts never widen for it. The tooltip event shows the
 * whole text only when the drawn text was cut.
 */
#include "designer/ui/elided_label.h"

#include <QtGui/QHelpEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QToolTip>

TElidedLabel::TElidedLabel(QWidget *parent) : QLabel(parent)
{
    // Plain text, so elidedText measures the same characters that paint draws.
    setTextFormat(Qt::PlainText);
    // Ignored horizontally: the layout gives whatever width it has, and the text adapts to it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize TElidedLabel::sizeHint() const { return {0, QLabel::sizeHint().height()}; }

QSize TElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

QString TElidedLabel::ShownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

bool TElidedLabel::event(QEvent *e)
{
    // The whole text as the tip, only where it was cut.
    if (e->type() == QEvent::ToolTip) {
        const QString shown = ShownText();
        // An uncut text hides any tip that is still shown.
        if (shown != text())
            QToolTip::showText(static_cast<QHelpEvent *>(e)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        // The event is consumed either way, so QLabel never shows its own tooltip.
        return true;
    }
    return QLabel::event(e);
}

void TElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, ShownText());
}
