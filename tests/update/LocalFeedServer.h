// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>

// A small web server on 127.0.0.1 that answers GET requests with fixed bodies by path, over
// TLS with the given certificate or, without one, as plain HTTP. It counts the requests it
// was sent, so tests can tell that a client refused to ask.
class LocalFeedServer : public QObject {
    Q_OBJECT

public:
    // A location that is not empty is sent as a Location header, so a redirect is an answer with a
    // 3xx status and a location.
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray location;
    };

    QHash<QByteArray, Answer> answers;
    // The paths in the order their requests were read, including those answered with 404.
    QList<QByteArray> requested;
    // Goes up before a request is read, so a client that connects and sends nothing is still
    // counted.
    int connections = 0;

    // Plain HTTP.
    LocalFeedServer() : m_server(new QTcpServer(this)) { listen(); }

    LocalFeedServer(const QSslCertificate &certificate, const QSslKey &key)
    {
        auto *tls = new QSslServer(this);
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(certificate);
        config.setPrivateKey(key);
        // The server asks the client for no certificate; whether the client accepts this one is up
        // to the client.
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        tls->setSslConfiguration(config);
        m_server = tls;
        listen();
    }

    quint16 port() const { return m_server->serverPort(); }
    // Has to be called on a listening server, since the port is part of the address.
    QString url(const char *path, const char *scheme = "https") const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3")
            .arg(QLatin1String(scheme))
            .arg(port())
            .arg(QLatin1String(path));
    }

private:
    void listen()
    {
        connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            // One signal may stand for several waiting connections, so they are taken until none
            // is left.
            while (QTcpSocket *socket = m_server->nextPendingConnection())
                serve(socket);
        });
        // No port is given, so the system picks a free one and servers can run side by side.
        m_server->listen(QHostAddress::LocalHost);
    }

    void serve(QTcpSocket *socket)
    {
        ++connections;
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // A request may arrive in pieces, so they are gathered until the blank line that ends
            // the headers.
            m_buffered[socket] += socket->readAll();
            const QByteArray &request = m_buffered[socket];
            if (!request.contains("\r\n\r\n"))
                return;
            // The second word of the request line: "GET /feed HTTP/1.1" gives "/feed". It is
            // copied out before the buffer that request refers to is removed.
            const QByteArray path = request.split(' ').value(1);
            m_buffered.remove(socket);
            requested.append(path);
            const Answer answer = answers.value(path, Answer{404, "not here", {}});
            QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + " Answer\r\n";
            if (!answer.location.isEmpty())
                reply += "Location: " + answer.location + "\r\n";
            reply += "Content-Type: application/rss+xml\r\nContent-Length: " +
                     QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n" +
                     answer.body;
            socket->write(reply);
            // Closes only after the reply has been written, so each connection serves one request.
            socket->disconnectFromHost();
        });
    }

    QTcpServer *m_server = nullptr;
    QHash<QTcpSocket *, QByteArray> m_buffered;
};
