/*
 * Builds a pill-shaped button with an icon and a label, styled by a sheet derived from two
 * colours, and lays such buttons out over a page's bottom edge. Placement takes only the buttons
 * visible to the page and spreads the leftover width evenly before, between and after them.
 */
#include "components/extended_floating_button.h"

#include "platform/icons.h"

#include <QGraphicsDropShadowEffect>

namespace {

constexpr int buttonHeight = 56;
constexpr int bottomMargin = 16;

} // namespace

ExtendedFloatingButton::ExtendedFloatingButton(char16_t icon, const QString &text, const QColor &background,
                                               const QColor &foreground, QWidget *parent)
    : QPushButton(text, parent)
{
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setIcon(Icons::icon(icon, foreground, 24));
    setIconSize(QSize(24, 24));
    setFixedHeight(buttonHeight);
    QFont labelFont = font();
    labelFont.setPixelSize(14);
    labelFont.setWeight(QFont::Medium);
    setFont(labelFont);
    // Hover and focus share one lighter shade and pressing a darker one. The colours go in by
    // name, so their alpha is not carried over.
    setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 16px;"
                       " padding: 0 20px 0 16px; }"
                       "QPushButton:hover, QPushButton:focus { background: %3; }"
                       "QPushButton:pressed { background: %4; }")
            .arg(background.name(), foreground.name(), background.lighter(108).name(), background.darker(110).name()));
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 70));
    setGraphicsEffect(shadow);
}

void placeFloatingButtons(QWidget *page, const QList<QPushButton *> &buttons)
{
    QList<QPushButton *> shown;
    int widths = 0;
    for (QPushButton *button : buttons) {
        if (button->isVisibleTo(page)) {
            // Resized first so that the width summed below follows the current label and icon.
            button->adjustSize();
            shown.append(button);
            widths += button->width();
        }
    }
    // Example: a page 500 wide with buttons 120 and 180 gives a gap of (500-300)/3 = 66, placing
    // them at x 66 and 252. When they overflow the page, the gap clamps to 0 and they abut from
    // the left.
    const int gap = std::max(0, (page->width() - widths) / int(shown.size() + 1));
    int x = gap;
    for (QPushButton *button : shown) {
        button->move(x, page->height() - bottomMargin - button->height());
        button->raise();
        x += button->width() + gap;
    }
}
