// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariantMap>

class AppSettings;
class BrowserWatcher;
class ColorFilterController;
class PauseSchedule;

// The program's own interface on the session bus, an adaptor on the object that also
// answers org.freedesktop.Application: what scripts and the command line read and change. The
// name's trailing number is the interface's version; a change that breaks callers takes the next
// one.
class HushtoneService final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.hushtone.Hushtone1")
    Q_PROPERTY(bool Enabled READ enabled WRITE setEnabled)
    Q_PROPERTY(QString Mode READ mode WRITE setMode)
    // When the pause in effect ends, in seconds since 1970 (UTC); 0 while none is.
    Q_PROPERTY(qlonglong PausedUntil READ pausedUntil)
    Q_PROPERTY(bool Gray READ gray)
    Q_PROPERTY(QString FrontmostApplication READ frontmostApplication)
    Q_PROPERTY(QString FrontmostHost READ frontmostHost)

public:
    HushtoneService(AppSettings &settings, ColorFilterController &controller,
                    BrowserWatcher &browsers, PauseSchedule &pause, QObject *object);

    // Why a write or a call was refused: the D-Bus error's name and its message.
    struct Refusal {
        QString error;
        QString message;
    };

    static QString interfaceName();
    // Where the object is registered, for the change signals.
    void announceOn(QDBusConnection bus, const QString &objectPath);

    bool enabled() const;
    void setEnabled(bool value);
    QString mode() const;
    void setMode(const QString &value);
    qlonglong pausedUntil() const;
    bool gray() const;
    QString frontmostApplication() const;
    QString frontmostHost() const;

    QVariantMap properties() const;
    // Writes a property as a caller on the bus asked; answers why not where it cannot.
    std::optional<Refusal> writeProperty(const QString &name, const QVariant &value);
    // The methods' work, for the bus and for the socket used without one; each answers why not
    // where it cannot.
    std::optional<Refusal> pause(uint minutes);
    std::optional<Refusal> addApplication(const QString &id);
    std::optional<Refusal> addWebsite(const QString &text);
    // Answers a call with an error; the call's own reply is then not sent.
    void refuse(const QDBusMessage &call, const QString &error, const QString &message);

public Q_SLOTS:
    // NOLINTBEGIN(readability-identifier-naming): the bus's own method names
    void Toggle();
    void Pause(uint minutes, const QDBusMessage &call);
    void Resume();
    // A refusal is answered with an error that says why; the call's message is for that.
    void AddApplication(const QString &id, const QDBusMessage &call);
    void AddWebsite(const QString &text, const QDBusMessage &call);
    // NOLINTEND(readability-identifier-naming)

private:
    void announceChanges();

    AppSettings &m_settings;
    ColorFilterController &m_controller;
    BrowserWatcher &m_browsers;
    PauseSchedule &m_pause;
    QDBusConnection m_bus;
    QString m_path;
    QVariantMap m_announced;
};
