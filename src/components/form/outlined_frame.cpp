/*
 * Paints an outlined, rounded box around a content widget and an optional icon laid out in a row,
 * with a label that rests inside the box or floats onto its top border. Three flags drive
 * painting: _hasContent and _inError, set by the owner, and _focused, taken from the content's
 * focus events through an event filter; each change schedules a repaint. paintEvent derives the
 * accent colour, the label font and the label's place from them and, while floating, clips a gap
 * out of the border for the label.
 */
#include "components/form/outlined_frame.h"

#include "components/theme.h"
#include "platform/icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

constexpr int labelOverhang = 8; // room above the border for the floated label
constexpr int boxHeight = 52;
constexpr int sidePadding = 12;
constexpr int iconSize = 22;
constexpr int restingLabelSize = 16;
constexpr int floatingLabelSize = 12;

QFont labelFont(int pixelSize)
{
    QFont font;
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

OutlinedFrame::OutlinedFrame(const QString &label, QWidget *content, std::optional<char16_t> icon, QWidget *parent)
    : QWidget(parent), _label(label), _content(content)
{
    auto *layout = new QHBoxLayout(this);
    // The top margin keeps the overhang band free for the floated label, so the icon and content
    // centre within the box itself.
    layout->setContentsMargins(sidePadding, labelOverhang, sidePadding, 0);
    layout->setSpacing(sidePadding);
    if (icon) {
        _icon = new QLabel(this);
        _icon->setPixmap(Icons::pixmap(*icon, Theme::current().onSurfaceVariant, iconSize));
        _icon->setFixedSize(iconSize, iconSize);
        layout->addWidget(_icon, 0, Qt::AlignVCenter);
    }
    layout->addWidget(content, 1, Qt::AlignVCenter);
    // The filter feeds _focused from the content's focus events.
    content->installEventFilter(this);
    setFocusProxy(content);
    // Height is fixed at overhang plus box, 8 + 52 = 60; width follows the layout.
    setFixedHeight(labelOverhang + boxHeight);
}

void OutlinedFrame::setHasContent(bool hasContent)
{
    if (_hasContent == hasContent)
        return;
    _hasContent = hasContent;
    update();
}

void OutlinedFrame::setInError(bool inError)
{
    if (_inError == inError)
        return;
    _inError = inError;
    update();
}

QSize OutlinedFrame::sizeHint() const
{
    return {240, labelOverhang + boxHeight};
}

QSize OutlinedFrame::minimumSizeHint() const
{
    return {120, labelOverhang + boxHeight};
}

bool OutlinedFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _content && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        _focused = event->type() == QEvent::FocusIn;
        update();
    }
    return QWidget::eventFilter(watched, event);
}

bool OutlinedFrame::_floating() const
{
    // The label floats while there is content or focus; only an empty, unfocused field rests it
    // inside.
    return _hasContent || _focused;
}

QRectF OutlinedFrame::_box() const
{
    // Half-pixel offsets put a 1px pen on pixel centres; e.g. a 240-wide frame gives the box (0.5,
    // 8.5, 239, 51).
    return QRectF(0.5, labelOverhang + 0.5, width() - 1.0, boxHeight - 1.0);
}

void OutlinedFrame::paintEvent(QPaintEvent *)
{
    const Theme &theme = Theme::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // Error outranks focus; otherwise the border is black in light mode and onSurface in any other
    // mode.
    QColor accent = theme.mode == ThemeMode::Light ? QColor(Qt::black) : theme.onSurface;
    if (_inError)
        accent = theme.error;
    else if (_focused)
        accent = theme.primary;
    const QColor labelColor = _inError || _focused ? accent : theme.onSurfaceVariant;

    const QFont font = labelFont(_floating() ? floatingLabelSize : restingLabelSize);
    const QFontMetrics metrics(font);
    const QRectF box = _box();
    QRectF labelRect;
    if (_floating()) {
        // Floating: the small font, 16px in from the left, centred vertically on the top border
        // line.
        labelRect = QRectF(sidePadding + 4, box.top() - metrics.height() / 2.0, metrics.horizontalAdvance(_label) + 1,
                           metrics.height());
    } else {
        // Resting: 2px right of the content's left edge, centred in the box and reaching to the
        // right padding.
        const qreal left = _content->geometry().left() + 2;
        labelRect =
            QRectF(left, box.center().y() - metrics.height() / 2.0, width() - left - sidePadding, metrics.height());
    }

    // The floated label interrupts the border line.
    painter.save();
    if (_floating()) {
        QPainterPath clip;
        clip.addRect(rect());
        QPainterPath gap;
        // The label rectangle, widened by 4px on each side, is subtracted from the whole widget
        // area, so only the border behind the label goes undrawn.
        gap.addRect(labelRect.adjusted(-4, 0, 4, 0));
        painter.setClipPath(clip.subtracted(gap));
    }
    painter.setPen(QPen(accent, _focused || _inError ? 2.0 : 1.0));
    painter.setBrush(Qt::NoBrush);
    // The 2px pen is drawn half a pixel further in, so it stays inside the widget.
    const qreal inset = _focused || _inError ? 0.5 : 0.0;
    painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), 4, 4);
    // Restoring drops the clip before the label is drawn.
    painter.restore();

    painter.setFont(font);
    painter.setPen(labelColor);
    // A floating label's rectangle is its full width plus 1, so eliding can only shorten a resting
    // label.
    painter.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(_label, Qt::ElideRight, qCeil(labelRect.width())));
}
