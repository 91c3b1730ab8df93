#pragma once

#include <gio/gio.h>
#include <QString>
#include <QStringList>

class DefaultsStore;

// The user's own values of the keys a filter borrows, kept in the program's settings store
// while the filter is on, so that they come back when it is switched off, also by the next
// launch after a crash. Only values the user set are kept; keys at their defaults are reset.
class SavedUserSettings {
public:
    SavedUserSettings(DefaultsStore &store, QString storeKey, GSettings *settings,
                      QStringList keys);

    // Keeps the current values, unless a copy is kept already: then the live values are the
    // filter's own, left behind by a run that did not switch it off.
    void keepOnce();
    // Puts the kept values back and forgets them; nothing when no copy is kept.
    void restore();

private:
    DefaultsStore &m_store;
    QString m_storeKey;
    GSettings *m_settings;
    QStringList m_keys;
};
