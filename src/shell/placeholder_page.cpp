/*
 * Builds a page whose only content is a bold 20-pixel heading. The trailing stretch keeps the
 * heading pinned to the top however tall the page grows.
 */
#include "shell/placeholder_page.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString &title, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("placeholderPage"));
    // Auto-fill paints the palette's window colour behind the page, so nothing underneath shows
    // through.
    setAutoFillBackground(true);
    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("placeholderTitle"));
    QFont font = heading->font();
    font.setPixelSize(20);
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->addWidget(heading);
    layout->addStretch(1);
}
