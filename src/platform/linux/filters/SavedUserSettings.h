// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gio/gio.h>
#include <optional>
#include <QList>
#include <QString>
#include <QStringList>

class DefaultsStore;

// The user's own values of the keys a filter borrows, kept in the program's settings store
// so that they come back when the filter is switched off, also by the next launch after a
// crash. Only values the user set are kept; keys at their defaults are reset. The copy stays
// in the store after the filter is off and is written again only when the user's values
// change, so most switches write nothing; whether the live values are the user's or the
// filter's own is what the crash flag says. That flag may stay raised for a while after the
// values were given back; should the user change them meanwhile, it is lowered, since a
// recovery from it would put the older copy back over the user's newer values.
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
    ~SavedUserSettings();

    SavedUserSettings(const SavedUserSettings &) = delete;
    SavedUserSettings &operator=(const SavedUserSettings &) = delete;

    // Keeps the current values, unless the live values may be the filter's own (this run
    // switched it on, or the previous one left it on): then the copy is kept as it is.
    // Answers whether the copy is on disk; the filter must not switch on otherwise.
    bool keepOnce();
    // Puts the kept values back while the live values may be the filter's own; nothing
    // otherwise.
    void restore();
    // True while the live values may be the filter's own and the user's are kept.
    bool hasKeptCopy() const;
    // The kept value of one key as GVariant text; none when no copy is kept or the user had
    // left the key at its default.
    std::optional<QString> keptValue(const QString &key) const;

private:
    // Once for each batch of changes, however many keys it holds.
    static gboolean valuesChanged(GSettings *settings, gpointer keys, gint keyCount, gpointer self);
    // The live values as the stored copy spells them.
    QByteArray liveValuesText() const;

    DefaultsStore &m_store;
    QString m_storeKey;
    QList<Group> m_groups;
    bool m_liveValuesMayBeFilters;
};
