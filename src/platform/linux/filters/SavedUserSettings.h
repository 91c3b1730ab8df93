#pragma once

#include <gio/gio.h>
#include <optional>
#include <QList>
#include <QString>
#include <QStringList>

class DefaultsStore;

// The user's own values of the keys a filter borrows, kept in the program's settings store
// while the filter is on, so that they come back when it is switched off, also by the next
// launch after a crash. Only values the user set are kept; keys at their defaults are reset.
class SavedUserSettings {
public:
    // Keys of one schema; the keys of all groups share one namespace in the stored copy.
    struct Group {
        GSettings *settings;
        QStringList keys;
    };

    SavedUserSettings(DefaultsStore &store, QString storeKey, GSettings *settings,
                      QStringList keys);
    // Groups are restored in their order, each written as soon as its own settings object
    // writes (a delayed one at its next apply).
    SavedUserSettings(DefaultsStore &store, QString storeKey, QList<Group> groups);

    // Keeps the current values, unless a copy is kept already: then the live values are the
    // filter's own, left behind by a run that did not switch it off.
    void keepOnce();
    // Puts the kept values back and forgets them; nothing when no copy is kept.
    void restore();
    bool hasKeptCopy() const;
    // The kept value of one key as GVariant text; none when no copy is kept or the user had
    // left the key at its default.
    std::optional<QString> keptValue(const QString &key) const;

private:
    DefaultsStore &m_store;
    QString m_storeKey;
    QList<Group> m_groups;
};
