// SPDX-License-Identifier: GPL-3.0-or-later
// The two questions the program asks before it changes something of the user's desktop:
// the answer is the button the user pressed (for the GNOME extension, anything else is no
// answer; for accessibility, a refusal for the run), and the accessibility question can be
// asked from the reader's thread.
#include "app/AccessibilityConsent.h"
#include "app/ShellExtensionConsent.h"
#include "browsers/Browser.h"

#include <functional>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

// Once the question is up, checks it and answers it as a user would.
void answerWhenShown(const std::function<void(QMessageBox &)> &answer)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll->stop();
        poll->deleteLater();
        answer(*box);
    });
    poll->start(10);
}

void press(QMessageBox &box, const QString &label)
{
    for (QAbstractButton *button : box.buttons())
        if (button->text() == label) {
            button->click();
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no button \"%1\"").arg(label)));
}

Browser firefox()
{
    return *browserForBundleId(QStringLiteral("firefox-esr"));
}

} // namespace

class TestConsentDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shellExtensionAnswerIsTheButtonPressed_data()
    {
        QTest::addColumn<bool>("reloginNeeded");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<std::optional<bool>>("expected");
        QTest::newRow("added, Wayland") << true << "Add Extension" << std::optional(true);
        QTest::newRow("added, X11") << false << "Add Extension" << std::optional(true);
        QTest::newRow("not added") << true << "Don't Add" << std::optional(false);
        // Only a button pressed is an answer; anything else asks again next time.
        QTest::newRow("closed") << false << "close" << std::optional<bool>();
        QTest::newRow("Escape") << false << "escape" << std::optional<bool>();
    }
    void shellExtensionAnswerIsTheButtonPressed()
    {
        QFETCH(bool, reloginNeeded);
        QFETCH(QString, ending);
        QFETCH(std::optional<bool>, expected);
        QString shownText;
        answerWhenShown([&](QMessageBox &box) {
            shownText = box.informativeText();
            if (ending == QLatin1String("close"))
                box.close();
            else if (ending == QLatin1String("escape"))
                QTest::keyClick(&box, Qt::Key_Escape);
            else
                press(box, ending);
        });
        QCOMPARE(askForShellExtensionConsent(reloginNeeded), expected);
        QVERIFY(shownText.contains(QStringLiteral("nothing else")));
        QCOMPARE(shownText.contains(QStringLiteral("log out and in once")), reloginNeeded);
    }

    void accessibilityAnswerIsTheButtonPressed_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("expected");
        QTest::newRow("allowed") << "Allow" << true;
        QTest::newRow("not allowed") << "Don't Allow" << false;
        QTest::newRow("closed") << "" << false;
    }
    void accessibilityAnswerIsTheButtonPressed()
    {
        QFETCH(QString, button);
        QFETCH(bool, expected);
        QString question;
        answerWhenShown([&](QMessageBox &box) {
            question = box.text();
            if (button.isEmpty())
                box.reject();
            else
                press(box, button);
        });
        QCOMPARE(askForAccessibilityConsent(firefox()), expected);
        QVERIFY2(question.contains(firefox().name), qPrintable(question));
    }

    // The reader asks from its own thread; the question still shows on the GUI thread and
    // the reader waits for the answer.
    void accessibilityQuestionFromAnotherThread()
    {
        QThread *shownOn = nullptr;
        answerWhenShown([&](QMessageBox &box) {
            shownOn = box.thread();
            press(box, QStringLiteral("Allow"));
        });
        std::optional<bool> answer;
        QThread *asker =
            QThread::create([&answer] { answer = askForAccessibilityConsent(firefox()); });
        asker->start();
        QTRY_VERIFY_WITH_TIMEOUT(asker->isFinished(), 10000);
        delete asker;
        QCOMPARE(answer, std::optional(true));
        QCOMPARE(shownOn, QCoreApplication::instance()->thread());
    }

    // Last: once the program quits, no later event loop of this process runs. A quit (what a
    // termination signal asks for) closes the open question; that is no answer either.
    void shellExtensionQuestionCutShortByAQuit()
    {
        std::optional<std::optional<bool>> answer;
        answerWhenShown([](QMessageBox &) { QCoreApplication::quit(); });
        QTimer::singleShot(0, [&answer] { answer = askForShellExtensionConsent(false); });
        QCoreApplication::exec();
        QVERIFY(answer.has_value());
        QCOMPARE(*answer, std::optional<bool>());
    }
};

QTEST_MAIN(TestConsentDialogs)
#include "tst_consentdialogs.moc"
