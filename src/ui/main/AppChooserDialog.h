// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/main/DesktopApplications.h"

#include <QDialog>
#include <QStringList>

class AppSettings;
class FadowButton;
class QGraphicsOpacityEffect;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
struct ViewContext;

// Lists the installed desktop applications with their icons and names, lets the user
// search them and tick several, and answers the ticked ids in the order they were ticked.
// "Add" is enabled, and drawn so, only while something is ticked; Return in the search field
// adds what is ticked or, with nothing ticked, the one application the search leaves.
class AppChooserDialog : public QDialog {
    Q_OBJECT

public:
    explicit AppChooserDialog(QWidget *parent = nullptr);

    // Runs the chooser modally; the chosen ids in the order chosen, empty when cancelled.
    static QStringList chooseApplications(ViewContext &context, QWidget *parent);

    QStringList chosenIds() const { return m_chosen; }
    // Ticks or unticks the application, as a click on its row does.
    void toggle(const QString &id);
    QStringList listedIds() const;
    // The ids whose rows the search leaves visible.
    QStringList shownIds() const;

    QLineEdit *searchField() const { return m_search; }
    QListWidget *list() const { return m_rows; }
    FadowButton *addButton() const { return m_add; }
    FadowButton *cancelButton() const { return m_cancel; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void toggleItem(QListWidgetItem *item);
    void filter(const QString &text);
    void searchReturned();
    void followChosen();

    QLineEdit *m_search;
    QListWidget *m_rows;
    FadowButton *m_add;
    FadowButton *m_cancel;
    QGraphicsOpacityEffect *m_addFade;
    QStringList m_chosen;
};

// Adds the chosen applications to the list in order, each with its own assignment; ids
// already listed, listed earlier in the same answer, or ignored are dropped silently.
void addChosenApplications(AppSettings &settings, const QStringList &ids);
