// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for KWin on the private session bus: the support information with a version,
// and the effects interface. It reads the effect's mode from kwinrc when the effect is
// loaded or reconfigured, as KWin does, and can refuse or hang on demand. --no-opengl plays a
// KWin compositing with QPainter, which cannot run the effect: it says so when asked and
// loading the effect quietly fails, as the real one does.
// Usage: fake_kwin --version 6.6.0 [--refuse | --hang | --hang-information] [--no-opengl]
#include "support/PrivateSession.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QSettings>
#include <QStandardPaths>

namespace {
enum class Behaviour { answer, refuse, hang };

QString modeInKwinrc()
{
    const QSettings kwinrc(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                               QStringLiteral("/kwinrc"),
                           QSettings::IniFormat);
    return kwinrc.value(QStringLiteral("Effect-colorblindnesscorrection/Mode")).toString();
}
} // namespace

class FakeKWinInformation : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.KWin")
public:
    FakeKWinInformation(QString reported, bool hangs)
        : m_version(std::move(reported)), m_hang(hangs)
    {}

public Q_SLOTS:
    QString supportInformation()
    {
        if (m_hang) {
            setDelayedReply(true);
            return {};
        }
        return QStringLiteral("KWin Support Information:\n\nVersion\n=======\nKWin version: %1\n"
                              "Qt Version: 6.8.0\n")
            .arg(m_version);
    }

private:
    QString m_version;
    bool m_hang;
};

class FakeKWinEffects : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Effects")
public:
    FakeKWinEffects(Behaviour chosen, bool openGL) : m_behaviour(chosen), m_withOpenGl(openGL) {}

public Q_SLOTS:
    bool loadEffect(const QString &name)
    {
        if (!answers(QStringLiteral("loadEffect ") + name) || !m_withOpenGl)
            return false;
        m_loaded.insert(name);
        m_appliedMode = modeInKwinrc();
        return true;
    }
    void unloadEffect(const QString &name)
    {
        if (answers(QStringLiteral("unloadEffect ") + name))
            m_loaded.remove(name);
    }
    void reconfigureEffect(const QString &name)
    {
        if (answers(QStringLiteral("reconfigureEffect ") + name) && m_loaded.contains(name))
            m_appliedMode = modeInKwinrc();
    }
    bool isEffectLoaded(const QString &name)
    {
        return answers(QStringLiteral("isEffectLoaded ") + name) && m_loaded.contains(name);
    }
    bool isEffectSupported(const QString &name)
    {
        return answers(QStringLiteral("isEffectSupported ") + name) && m_withOpenGl;
    }

    // For the test only: the calls so far and the mode the loaded effect runs in.
    QStringList receivedCalls() const { return m_calls; }
    QString runningMode() const { return m_appliedMode; }

private:
    bool answers(const QString &call)
    {
        m_calls.append(call);
        if (m_behaviour == Behaviour::hang) {
            setDelayedReply(true);
            return false;
        }
        if (m_behaviour == Behaviour::refuse) {
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("refused by the test"));
            return false;
        }
        return true;
    }

    Behaviour m_behaviour;
    bool m_withOpenGl;
    QSet<QString> m_loaded;
    QString m_appliedMode;
    QStringList m_calls;
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("KWin version"),
                                     QStringLiteral("version"), QStringLiteral("6.6.0"));
    const QCommandLineOption refuse(QStringLiteral("refuse"), QStringLiteral("refuse effects"));
    const QCommandLineOption hang(QStringLiteral("hang"), QStringLiteral("never answer effects"));
    const QCommandLineOption hangInformation(QStringLiteral("hang-information"),
                                             QStringLiteral("never answer support information"));
    const QCommandLineOption noOpenGL(QStringLiteral("no-opengl"),
                                      QStringLiteral("composite with QPainter"));
    parser.addOptions({version, refuse, hang, hangInformation, noOpenGL});
    parser.process(app);

    const Behaviour behaviour = parser.isSet(hang)     ? Behaviour::hang
                                : parser.isSet(refuse) ? Behaviour::refuse
                                                       : Behaviour::answer;
    FakeKWinInformation information(parser.value(version), parser.isSet(hangInformation));
    FakeKWinEffects effects(behaviour, !parser.isSet(noOpenGL));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/KWin"), &information,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerObject(QStringLiteral("/Effects"), &effects, QDBusConnection::ExportAllSlots))
        return 1;
    // Without the name the test would talk to whatever holds it; say so and stop.
    if (!ownBusName(bus, QStringLiteral("org.kde.KWin")))
        return 1;
    return app.exec();
}

#include "FakeKWin.moc"
