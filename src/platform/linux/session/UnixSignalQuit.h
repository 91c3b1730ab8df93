#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGINT, SIGTERM and SIGHUP into an orderly QCoreApplication::quit(), so the quit path runs
// and the screen is left in colour. Only one instance may exist.
class UnixSignalQuit : public QObject {
    Q_OBJECT

public:
    explicit UnixSignalQuit(QObject *parent = nullptr);
    ~UnixSignalQuit() override;

private:
    void handleSignal();

    QSocketNotifier *m_notifier = nullptr;
};
