#pragma once

#include <QByteArray>
#include <QHash>
#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

// Listens on loopback, over TCP and UDP, and records every connection and
// every byte that arrives. TCP requests for a path it was given a page for
// get that page as an HTTP answer; everything else gets no answer at all.
class LoopbackRecorder : public QObject
{
    Q_OBJECT

public:
    LoopbackRecorder()
    {
        // Loopback is reached directly, whatever proxy the test sets up.
        tcp_.setProxy(QNetworkProxy::NoProxy);
        udp_.setProxy(QNetworkProxy::NoProxy);
        tcp_.listen(QHostAddress::LocalHost);
        udp_.bind(QHostAddress::LocalHost);
        connect(&tcp_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = tcp_.nextPendingConnection()) {
                socket->setParent(this);
                ++tcpConnections_;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
        connect(&udp_, &QUdpSocket::readyRead, this, [this] {
            while (udp_.hasPendingDatagrams())
                udpBytes_ += udp_.receiveDatagram().data();
        });
    }

    bool isListening() const
    {
        return tcp_.isListening() && udp_.state() == QUdpSocket::BoundState;
    }
    // host:port of each listener, for addresses in pages.
    QString tcpAddress() const { return QStringLiteral("127.0.0.1:%1").arg(tcp_.serverPort()); }
    QString udpAddress() const { return QStringLiteral("127.0.0.1:%1").arg(udp_.localPort()); }

    // Answers a GET of path with an HTML page, or with raw header lines.
    void serve(const QByteArray &path, const QByteArray &body,
               const QByteArray &headers = "Content-Type: text/html")
    {
        answers_.insert(path, "HTTP/1.1 200 OK\r\n" + headers +
                                  "\r\nContent-Length: " + QByteArray::number(body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + body);
    }
    void serveRaw(const QByteArray &path, const QByteArray &response)
    {
        answers_.insert(path, response);
    }

    // A connection made and left silent (a preconnect) still reached the port.
    int tcpConnections() const { return tcpConnections_; }
    QByteArray tcpBytes() const { return tcpBytes_; }
    QByteArray udpBytes() const { return udpBytes_; }

private:
    void read(QTcpSocket *socket)
    {
        const QByteArray bytes = socket->readAll();
        tcpBytes_ += bytes;
        const QByteArray line = bytes.left(bytes.indexOf('\r'));
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 3 && parts.at(0) == "GET" && answers_.contains(parts.at(1))) {
            socket->write(answers_.value(parts.at(1)));
            socket->disconnectFromHost();
        }
    }

    QTcpServer tcp_;
    QUdpSocket udp_;
    QHash<QByteArray, QByteArray> answers_;
    int tcpConnections_ = 0;
    QByteArray tcpBytes_;
    QByteArray udpBytes_;
};
