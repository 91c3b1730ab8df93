#include "app/SingleInstance.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestSingleInstance : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString socketPath() const
    {
        return dir.filePath(QString::fromUtf8(QTest::currentTestFunction()));
    }

private Q_SLOTS:
    void secondLaunchHandsOverToTheFirst()
    {
        SingleInstance first(socketPath());
        QVERIFY(first.claim());
        QSignalSpy shown(&first, &SingleInstance::showRequested);

        // The second instance's side blocks, so it runs on a thread of its own here while
        // the first one's event loop answers.
        bool secondClaimed = true;
        QThread *second = QThread::create([&] {
            SingleInstance again(socketPath());
            secondClaimed = again.claim();
        });
        second->start();
        QTRY_VERIFY(second->isFinished());
        delete second;
        QVERIFY(!secondClaimed);
        QTRY_COMPARE(shown.size(), 1);
    }

    void leftOverSocketOfADeadInstanceIsTakenOver()
    {
        {
            QFile stale(socketPath());
            QVERIFY(stale.open(QIODevice::WriteOnly));
        }
        SingleInstance instance(socketPath());
        QVERIFY(instance.claim());
    }

    void anythingButTheRequestIsIgnored_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("other command") << QByteArray("quit\n");
        QTest::newRow("request with more after it") << QByteArray("show\n--evil");
        QTest::newRow("garbage") << QByteArray("\x00\xff\x10\x20\x30\x40", 6);
    }

    void anythingButTheRequestIsIgnored()
    {
        QFETCH(QByteArray, message);
        SingleInstance instance(socketPath());
        QVERIFY(instance.claim());
        QSignalSpy shown(&instance, &SingleInstance::showRequested);
        QLocalSocket client;
        client.connectToServer(socketPath());
        QVERIFY(client.waitForConnected(1000));
        client.write(message);
        client.flush();
        QTRY_COMPARE(client.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(shown.size(), message.startsWith("show\n") ? 1 : 0);
    }

    void socketIsOpenToTheUserOnly()
    {
        SingleInstance instance(socketPath());
        QVERIFY(instance.claim());
        const QFileDevice::Permissions permissions = QFileInfo(socketPath()).permissions();
        QVERIFY(!(permissions & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                 QFileDevice::ReadOther | QFileDevice::WriteOther)));
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
