#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Sees every character key typed anywhere in one window, the web view and the
// address box included, before the focused control does, and leaves the key
// to that control afterwards.
class KeyPreview : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(qint16 keyAscii)>;

    KeyPreview(QWidget *window, Handler handler);
    ~KeyPreview() override;

    // The character code of a typed key, as the key-press handler receives it;
    // 0 for keys that type no character.
    static qint16 characterCode(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *window_;
    Handler handler_;
};
