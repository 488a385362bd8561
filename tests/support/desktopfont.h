#pragma once

#include <QApplication>
#include <QFont>

// Stands in for the desktop's font while it lives: the program takes its
// windows' family from the application font.
class DesktopFont
{
public:
    explicit DesktopFont(const QString &family, double points = 9) : saved_(QApplication::font())
    {
        QFont font(family);
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    ~DesktopFont() { QApplication::setFont(saved_); }
    DesktopFont(const DesktopFont &) = delete;
    DesktopFont &operator=(const DesktopFont &) = delete;

private:
    QFont saved_;
};
