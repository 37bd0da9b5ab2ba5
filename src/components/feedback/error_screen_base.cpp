#include "components/feedback/error_screen_base.h"

#include "components/feedback/announced_accessible.h"
#include "components/theme.h"
#include "platform/assets.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int titleStyleSize = 20;
constexpr int descriptionSize = 14; // the body text size around it

QLabel *centredText(const QString &text, const QString &name)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

ErrorScreenBase::ErrorScreenBase(ErrorScreenContent content, QWidget *parent) : QWidget(parent)
{
    // Read out as it replaces the content, title then description; its button stays a plain stop of the
    // Tab order.
    installAnnouncedAccessible();
    setAccessibleName(content.title);
    if (content.description)
        setAccessibleDescription(*content.description);
    auto *image = new QLabel;
    image->setObjectName(QStringLiteral("errorImage"));
    image->setPixmap(Assets::scaledToWidth(content.image, content.imageWidth));

    _title = centredText(content.title, QStringLiteral("errorTitle"));
    QFont titleFont = _title->font();
    titleFont.setPixelSize(content.titleSize.value_or(titleStyleSize));
    titleFont.setWeight(QFont::DemiBold);
    _title->setFont(titleFont);

    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(image, 0, Qt::AlignHCenter);
    column->addSpacing(30);
    column->addWidget(_title, 0, Qt::AlignHCenter);
    column->addSpacing(10);
    if (content.description) {
        _description = centredText(*content.description, QStringLiteral("errorDescription"));
        QFont descriptionFont = _description->font();
        descriptionFont.setPixelSize(descriptionSize);
        _description->setFont(descriptionFont);
        column->addWidget(_description, 0, Qt::AlignHCenter);
        column->addSpacing(10);
    }
    if (content.action) {
        // The focus may land on it as the view replaces what had the focus: it then says what went wrong too.
        if (content.action->accessibleDescription().isEmpty())
            content.action->setAccessibleDescription(
                content.description ? content.title + QStringLiteral(". ") + *content.description : content.title);
        column->addWidget(content.action, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    _applyColors();
}

void ErrorScreenBase::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        _applyColors();
}

void ErrorScreenBase::_applyColors()
{
    // Read from the theme each time, so a change of theme recolours the texts. A style rule, not a
    // palette: the application style sheet restores saved palettes when it polishes again.
    const Theme &theme = Theme::current();
    _title->setStyleSheet(QStringLiteral("color: %1;").arg(theme.onSurface.name()));
    if (_description)
        _description->setStyleSheet(QStringLiteral("color: %1;").arg(theme.onSurfaceVariant.name()));
}
