// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/common/SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// The program's own folder ("own") and file ("own/file") in a folder of the user's, with
// whatever an earlier run, the user or someone else left in their places.
class TestSafeFileWriter : public QObject {
    Q_OBJECT

    static QByteArray contents(const QString &path)
    {
        // A file that cannot be opened gives a marker text, so it is not mistaken for an empty
        // one.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    // Uses plain QFile, so what lies there beforehand does not depend on the writer under test.
    // The file is closed on return, with its data written out.
    static void writeRaw(const QString &path, const QByteArray &data)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(data);
    }

private Q_SLOTS:
    void writesOwnerOnlyFiles_data()
    {
        QTest::addColumn<bool>("leftBefore");
        QTest::newRow("nothing there") << false;
        QTest::newRow("an earlier copy, open to all") << true;
    }

    void writesOwnerOnlyFiles()
    {
        QFETCH(bool, leftBefore);
        QTemporaryDir user;
        // In the first row "deeper" does not exist either, so makeFolder has to create the missing
        // parent too.
        const QString own = user.filePath(QStringLiteral("deeper/own"));
        const QString file = own + QStringLiteral("/file");
        if (leftBefore) {
            QVERIFY(QDir().mkpath(own));
            // QFile's permission digits are hexadecimal and run owner, user, group, other: 0x7755
            // is Unix mode 755, and 0x6644 below is 644.
            QVERIFY(QFile::setPermissions(own, QFile::Permissions(0x7755)));
            writeRaw(file, "older");
            QVERIFY(QFile::setPermissions(file, QFile::Permissions(0x6644)));
        }
        QCOMPARE(SafeFileWriter::makeFolder(own), std::nullopt);
        QCOMPARE(SafeFileWriter::writeFile(file, "new contents"), std::nullopt);
        QCOMPARE(contents(file), QByteArray("new contents"));
        // The mask drops the owner digit and leaves user, group and other. A folder left at 0x0755
        // has to come out as 0x0700, and the file as 0x0600 instead of 0x0644.
        QCOMPARE(QFileInfo(own).permissions() & QFile::Permissions(0x0777),
                 QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        QCOMPARE(QFileInfo(file).permissions() & QFile::Permissions(0x0777),
                 QFile::ReadUser | QFile::WriteUser);
        // Hidden entries are listed too, so a temporary file left beside the target would fail
        // this.
        QCOMPARE(QDir(own).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("file")});
    }

    void neverFollowsALink_data()
    {
        QTest::addColumn<QString>("linked");
        QTest::newRow("own folder is a link") << QStringLiteral("folder");
        QTest::newRow("own file is a link") << QStringLiteral("file");
        QTest::newRow("own file is a dangling link") << QStringLiteral("dangling");
    }

    // The link stays as it is, and what it points at keeps its mode and contents.
    void neverFollowsALink()
    {
        QFETCH(QString, linked);
        QTemporaryDir user;
        const QString elsewhere = user.filePath(QStringLiteral("elsewhere"));
        const QString victim = elsewhere + QStringLiteral("/precious");
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QFile::setPermissions(elsewhere, QFile::Permissions(0x7755)));
        writeRaw(victim, "precious");
        QVERIFY(QFile::setPermissions(victim, QFile::Permissions(0x6644)));
        const QString own = user.filePath(QStringLiteral("own"));
        const QString file = own + QStringLiteral("/file");
        if (linked == QLatin1String("folder")) {
            QVERIFY(QFile::link(elsewhere, own));
        } else {
            QVERIFY(QDir().mkpath(own));
            // QFile::link takes the target first, then the link's name. "new" does not exist,
            // which makes that link dangling.
            QVERIFY(QFile::link(
                linked == QLatin1String("file") ? victim : elsewhere + QStringLiteral("/new"),
                file));
        }

        const std::optional<QString> folderRefused = SafeFileWriter::makeFolder(own);
        // In the folder row the link is not the last part of the path: own/precious is a regular
        // file reached through it. writeFile is called even after makeFolder refused, so it has to
        // notice the link by itself.
        const std::optional<QString> fileRefused = SafeFileWriter::writeFile(
            linked == QLatin1String("folder") ? own + QStringLiteral("/precious") : file,
            "overwritten");
        QVERIFY(fileRefused);
        QVERIFY2(fileRefused->contains(QLatin1String("symbolic link")), qPrintable(*fileRefused));
        QCOMPARE(folderRefused.has_value(), linked == QLatin1String("folder"));

        QCOMPARE(contents(victim), QByteArray("precious"));
        QCOMPARE(QFileInfo(victim).permissions() & QFile::Permissions(0x0777),
                 QFile::Permissions(0x0644));
        QCOMPARE(QFileInfo(elsewhere).permissions() & QFile::Permissions(0x0777),
                 QFile::Permissions(0x0755));
        // Following the dangling link would have created "new" here.
        QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("precious")});
        // Replacing the link with a fresh file would leave the victim intact and pass the checks
        // above, so the link itself is checked too.
        QVERIFY(QFileInfo(linked == QLatin1String("folder") ? own : file).isSymLink());
    }

    void refusesAFolderInTheFilesPlace()
    {
        QTemporaryDir user;
        const QString own = user.filePath(QStringLiteral("own"));
        QCOMPARE(SafeFileWriter::makeFolder(own), std::nullopt);
        QVERIFY(QDir().mkpath(own + QStringLiteral("/file")));
        // A value here is the refusal. The folder is empty and could easily be removed to make
        // room, so the next check makes sure it is still there.
        QVERIFY(SafeFileWriter::writeFile(own + QStringLiteral("/file"), "x"));
        QVERIFY(QFileInfo(own + QStringLiteral("/file")).isDir());
    }
};

QTEST_GUILESS_MAIN(TestSafeFileWriter)
#include "tst_safefilewriter.moc"
