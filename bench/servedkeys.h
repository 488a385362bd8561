#pragma once

#include <QObject>
#include <functional>

// The keys a user gives a bare view that is timed from outside its process:
// Space asks for the next picture and Ctrl+O for the one opened, wherever in
// the window the keyboard focus is. Each key acts once, at its first
// receiver, and goes no further.
class ServedKeys : public QObject
{
    Q_OBJECT

public:
    ServedKeys(std::function<void()> next, std::function<void()> open, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> next_;
    std::function<void()> open_;
};
