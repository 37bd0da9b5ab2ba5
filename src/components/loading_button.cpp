/*
 * A themed push button that hides its label and shows a white, centred spinner while loading. The
 * constructor builds the stylesheet from the current theme and hides the spinner; setLoading swaps
 * text and spinner, and resizeEvent recentres the spinner.
 */
#include "components/loading_button.h"

#include "components/circular_progress_indicator.h"
#include "components/theme.h"

namespace {

constexpr int spinnerDiameter = 26;

QString rgba(const QColor &color, int alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(alpha);
}

} // namespace

LoadingButton::LoadingButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent), _label(text), _spinner(new CircularProgressIndicator(Qt::white, spinnerDiameter, this))
{
    const Theme &theme = Theme::current();
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    QFont labelFont = font();
    labelFont.setPixelSize(15);
    labelFont.setWeight(QFont::Medium);
    setFont(labelFont);
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 27px;"
                                 " padding: 0 24px; }"
                                 "QPushButton:hover, QPushButton:focus { background: %3; }"
                                 "QPushButton:pressed { background: %4; }"
                                 "QPushButton:disabled { background: %5; color: %6; }")
                      .arg(theme.primary.name(), theme.onPrimary.name(), theme.primary.lighter(115).name(),
                           theme.primary.darker(115).name(), rgba(theme.onSurface, 31), rgba(theme.onSurface, 97)));
    // Hidden until setLoading(true), so a new button shows its label.
    _spinner->hide();
}

void LoadingButton::setLoading(bool loading)
{
    // A call with the current state returns early.
    if (_loading == loading)
        return;
    _loading = loading;
    // The label is kept in _label so it can come back; an empty text leaves only the spinner
    // showing.
    setText(loading ? QString() : _label);
    _spinner->setVisible(loading);
}

void LoadingButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    // Rerun on every resize, since the spinner is placed by hand rather than by a layout.
    _spinner->move((width() - _spinner->width()) / 2, (height() - _spinner->height()) / 2);
}
