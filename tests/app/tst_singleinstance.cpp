// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SingleInstance.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// Checks that one instance owns a path and that later launches pass their request to it. The owner
// answers from this thread's event loop, so a second launch runs on another thread while the test
// keeps events flowing. Tests first let an instance claim the path, then disturb it with idle
// clients, a removed socket or wrong messages, and count the show requests that arrive.
class TestSingleInstance : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Named after the running test function, so tests in the shared folder don't meet each other's
    // lock or socket. The data rows of one test reuse the same path in turn.
    QString socketPath() const
    {
        return m_dir.filePath(QString::fromUtf8(QTest::currentTestFunction()));
    }
    // Where no session bus exists the lock file and the socket decide.
    static QDBusConnection noBus() { return QDBusConnection(QString()); }

    // A later launch, on a thread of its own: its side blocks while this event loop answers.
    bool claimFromAnotherThread()
    {
        // Starts as true because the callers expect false: a launch that never reports back then
        // counts as a failure.
        bool claimed = true;
        QThread *second = QThread::create([&] {
            SingleInstance again(socketPath(), noBus());
            claimed = again.claim();
        });
        second->start();
        // Waiting this way runs the event loop, which the owner needs to answer; QThread::wait()
        // would block both sides. A timeout returns true, so the caller's check fails.
        if (!QTest::qWaitFor([second] { return second->isFinished(); }, 15000))
            return true;
        // A QThread may be deleted only once it has finished, and the result is read only after
        // that too.
        delete second;
        return claimed;
    }

private Q_SLOTS:
    void secondLaunchHandsOverToTheFirst()
    {
        SingleInstance first(socketPath(), noBus());
        QVERIFY(first.claim());
        QSignalSpy shown(&first, &SingleInstance::showRequested);

        // The second instance's side blocks, so it runs on a thread of its own here while
        // the first one's event loop answers.
        QVERIFY(!claimFromAnotherThread());
        QTRY_COMPARE(shown.size(), 1);
    }

    void idleConnectionsAreDroppedAndTheRequestStillArrives()
    {
        SingleInstance instance(socketPath(), noBus());
        QVERIFY(instance.claim());
        QSignalSpy shown(&instance, &SingleInstance::showRequested);
        std::vector<std::unique_ptr<QLocalSocket>> idle;
        // Forty clients that connect and send nothing, enough to get in the way of a real request
        // if they were kept.
        for (int i = 0; i < 40; ++i) {
            idle.push_back(std::make_unique<QLocalSocket>());
            idle.back()->connectToServer(socketPath());
            QVERIFY(idle.back()->waitForConnected(1000));
        }
        // The owner hangs up on every one of them, the last after a short while.
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(idle.begin(), idle.end(),
                                             [](const auto &socket) {
                                                 return socket->state() ==
                                                        QLocalSocket::UnconnectedState;
                                             }),
                                 10000);
        QVERIFY(!claimFromAnotherThread());
        QTRY_COMPARE(shown.size(), 1);
    }

    void aListenerWhoseSocketWentIsEstablishedAgain()
    {
        SingleInstance instance(socketPath(), noBus());
        QVERIFY(instance.claim());
        QSignalSpy shown(&instance, &SingleInstance::showRequested);
        // The owner still listens, but without the file no client can find it. It has to notice
        // this and create the socket again.
        QVERIFY(QFile::remove(socketPath()));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socketPath()), 10000);
        QVERIFY(!claimFromAnotherThread());
        QTRY_COMPARE(shown.size(), 1);
    }

    void aLockHeldByALiveProcessIsNotTakenOver()
    {
        SingleInstance first(socketPath(), noBus());
        QVERIFY(first.claim());
        // The lock decides, not the socket: without its socket the owner is still the owner.
        QVERIFY(QFile::remove(socketPath()));
        SingleInstance again(socketPath(), noBus());
        QVERIFY(!again.claim());
    }

    void leftOverSocketOfADeadInstanceIsTakenOver()
    {
        {
            // An ordinary empty file takes the place of the old socket. Nobody holds the lock, so
            // the claim must replace it.
            QFile stale(socketPath());
            QVERIFY(stale.open(QIODevice::WriteOnly));
        }
        SingleInstance instance(socketPath(), noBus());
        QVERIFY(instance.claim());
    }

    void anythingButTheRequestIsIgnored_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("other command") << QByteArray("quit\n");
        // This message begins with the full request, so it counts once and the rest is ignored.
        QTest::newRow("request with more after it") << QByteArray("show\n--evil");
        // The length is given because the first byte is zero, and a plain C string would end there
        // and be empty.
        QTest::newRow("garbage") << QByteArray("\x00\xff\x10\x20\x30\x40", 6);
    }

    void anythingButTheRequestIsIgnored()
    {
        QFETCH(QByteArray, message);
        SingleInstance instance(socketPath(), noBus());
        QVERIFY(instance.claim());
        QSignalSpy shown(&instance, &SingleInstance::showRequested);
        QLocalSocket client;
        client.connectToServer(socketPath());
        QVERIFY(client.waitForConnected(1000));
        client.write(message);
        client.flush();
        // The owner hangs up whatever it was sent, and the count is read only after that.
        QTRY_COMPARE(client.state(), QLocalSocket::UnconnectedState);
        // "show\n--evil" gives 1; "quit\n" and the garbage give 0.
        QCOMPARE(shown.size(), message.startsWith("show\n") ? 1 : 0);
    }

    void socketIsOpenToTheUserOnly()
    {
        SingleInstance instance(socketPath(), noBus());
        QVERIFY(instance.claim());
        const QFileDevice::Permissions permissions = QFileInfo(socketPath()).permissions();
        // No one but the owning user may read or write the socket file, whatever the umask is.
        QVERIFY(!(permissions & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                 QFileDevice::ReadOther | QFileDevice::WriteOther)));
    }
};

// Nothing here draws, so an application without a GUI is enough to run the event loop.
QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
