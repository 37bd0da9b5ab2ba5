/*
 * A push button that swaps its label for a centred CircularProgressIndicator while loading, styled
 * by a stylesheet built from the current theme at construction. The constructor picks the colours
 * and the spinner's colour and diameter by Style, then hides the spinner. setLoading clears or
 * restores the text and shows or hides the spinner, and resizeEvent keeps the spinner centred. The
 * label is kept in _label so the text can come back after loading.
 */
#include "components/form/loading_button.h"

#include "components/feedback/circular_progress_indicator.h"
#include "components/theme.h"

namespace {

constexpr int filledSpinnerDiameter = 26;
constexpr int tonalSpinnerDiameter = 32;

// Formats a colour with the given alpha as a stylesheet rgba() value; the colour's own alpha is
// ignored.
QString rgba(const QColor &color, int alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(alpha);
}

} // namespace

LoadingButton::LoadingButton(const QString &text, QWidget *parent) : LoadingButton(text, Style::Filled, parent) { }

LoadingButton::LoadingButton(const QString &text, Style style, QWidget *parent)
    : QPushButton(text, parent),
      _label(text),
      _spinner(style == Style::Filled
                   ? new CircularProgressIndicator(Qt::white, filledSpinnerDiameter, this)
                   : new CircularProgressIndicator(Theme::current().primary, tonalSpinnerDiameter, this))
{
    const Theme &theme = Theme::current();
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    QFont labelFont = font();
    labelFont.setPixelSize(15);
    labelFont.setWeight(QFont::Medium);
    setFont(labelFont);
    const QColor fill = style == Style::Filled ? theme.primary : theme.secondaryContainer;
    const QColor label = style == Style::Filled ? theme.onPrimary : theme.onSecondaryContainer;
    // The six-string arg() fills only %1 to %6, the lowest-numbered markers, leaving %7 for the
    // second arg(), which sets the radius: 27 for Filled, 26 for Tonal.
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %7px;"
                                 " padding: 0 24px; }"
                                 "QPushButton:hover, QPushButton:focus { background: %3; }"
                                 "QPushButton:pressed { background: %4; }"
                                 "QPushButton:disabled { background: %5; color: %6; }")
                      .arg(fill.name(), label.name(), fill.lighter(115).name(), fill.darker(115).name(),
                           rgba(theme.onSurface, 31), rgba(theme.onSurface, 97))
                      .arg(style == Style::Filled ? 27 : 26));
    // Hidden until setLoading(true), so a new button shows its label.
    _spinner->hide();
}

void LoadingButton::setLoading(bool loading)
{
    // A call with the current state returns early, so the text is not reset again.
    if (_loading == loading)
        return;
    _loading = loading;
    // An empty text leaves only the spinner showing; the accessible name set in the constructor
    // still carries the label.
    setText(loading ? QString() : _label);
    _spinner->setVisible(loading);
}

void LoadingButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    // Centres the spinner after the base class has resized; e.g. a 200 by 54 button with a spinner
    // 26 by 26 puts it at (87, 14).
    _spinner->move((width() - _spinner->width()) / 2, (height() - _spinner->height()) / 2);
}
