#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// Keeps one running instance per user. The first instance listens on a local socket in the
// user's runtime directory; a later one asks it to show its window and exits. The socket is
// open to the same user only, and what arrives on it can ask for nothing but the window.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    explicit SingleInstance(QString socketPath, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The socket for this user and program.
    static QString defaultSocketPath();

    // True when this process is now the running instance; false when another one answered,
    // which has then been asked to show its window.
    bool claim();

Q_SIGNALS:
    void showRequested();

private:
    bool askRunningInstance() const;
    void acceptConnection();

    QString path;
    QLocalServer *server = nullptr;
};
