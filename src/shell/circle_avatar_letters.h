#pragma once

#include <QColor>
#include <QWidget>

// A round avatar showing a person's initials, tinted with a colour derived from them.
class CircleAvatarLetters : public QWidget
{
    Q_OBJECT
public:
    explicit CircleAvatarLetters(const QString &displayName = {}, int radius = 15, QWidget *parent = nullptr);

    void setDisplayName(const QString &displayName);
    QString initials() const { return _initials; }
    QColor color() const { return _color; }

    // "Jean Dupont" gives "JD", "lucie" gives "LU", "Jean Paul Dupont" gives "JP"; empty words are skipped.
    static QString getInitialLetter(const QString &displayName);
    // The palette colour at (sum of position × UTF-16 code unit) modulo 9: "JD" gives 0xFF4CAF50.
    static QColor getColor(const QString &initials);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _radius;
    QString _initials;
    QColor _color;
};
