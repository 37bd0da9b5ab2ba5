/*
 * Paints a circle tinted with a colour from a nine-entry palette, picked by a checksum of the
 * initials, and draws the initials over it. Setting a name recomputes both and repaints.
 */
#include "shell/circle_avatar_letters.h"

#include "shell/string_utils.h"

#include <QPainter>
#include <array>

namespace {

constexpr std::array<QRgb, 9> avatarPalette{0xFFFF9800, 0xFFFFD740, 0xFF2196F3, 0xFF4CAF50, 0xFF3F51B5,
                                            0xFF795548, 0xFF9C27B0, 0xFFF44336, 0xFFCDDC39};

} // namespace

CircleAvatarLetters::CircleAvatarLetters(const QString &displayName, int radius, QWidget *parent)
    : QWidget(parent), _radius(radius)
{
    setObjectName(QStringLiteral("circleAvatarLetters"));
    // The size is fixed to twice the radius before any name is set.
    setFixedSize(sizeHint());
    setDisplayName(displayName);
}

void CircleAvatarLetters::setDisplayName(const QString &displayName)
{
    _initials = getInitialLetter(displayName);
    _color = getColor(_initials);
    setAccessibleName(_initials);
    update();
}

QString CircleAvatarLetters::getInitialLetter(const QString &displayName)
{
    const QStringList words = StringUtils::words(displayName);
    if (words.isEmpty())
        return {};
    if (words.size() == 1)
        return StringUtils::leadingCharacters(words.first(), 2).toUpper();
    return (StringUtils::leadingCharacters(words.at(0), 1) + StringUtils::leadingCharacters(words.at(1), 1)).toUpper();
}

QColor CircleAvatarLetters::getColor(const QString &initials)
{
    // Position-weighted sum, so "AB" (65 + 2×66 = 197, 197 mod 9 = 8) and "BA" (66 + 2×65 = 196,
    // mod 9 = 7) pick different entries; empty initials give 0, the first entry.
    qint64 checksum = 0;
    for (qsizetype i = 0; i < initials.size(); ++i)
        checksum += (i + 1) * initials.at(i).unicode();
    return QColor::fromRgba(avatarPalette.at(size_t(checksum % qint64(avatarPalette.size()))));
}

QSize CircleAvatarLetters::sizeHint() const
{
    return {2 * _radius, 2 * _radius};
}

void CircleAvatarLetters::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor background = _color;
    // The disc is the colour at quarter opacity; the letters use the full colour.
    background.setAlphaF(0.25f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawEllipse(QRectF(rect()));

    QFont letters = font();
    // The letter size is fixed in pixels, independent of the radius.
    letters.setPixelSize(10);
    letters.setWeight(QFont::DemiBold);
    painter.setFont(letters);
    painter.setPen(_color);
    painter.drawText(rect(), Qt::AlignCenter, _initials);
}
