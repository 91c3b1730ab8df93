// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <QList>
#include <QScrollArea>

class FadowButton;
class MicroLabel;
class QWidget;
class StyledText;
class Workspace;
struct ViewContext;

// The help page: how the program works, where to pick the filter, answers to the usual
// troubles and the support address. It keeps no state and changes no setting.
class HelpView : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int columnWidth = 560;
    static constexpr int columnPadding = 40;

    // With diagnostics, the contact section offers to copy them to the clipboard.
    explicit HelpView(Workspace &workspace, std::function<QString()> diagnostics = {},
                      QWidget *parent = nullptr);

    // The caption above the title, then the three numbered section labels.
    QList<const MicroLabel *> captions() const { return m_captions; }
    const StyledText *pageTitle() const { return m_title; }
    // Every paragraph, question and answer in page order.
    QList<const StyledText *> texts() const;
    FadowButton *openSettingsButton() const { return m_openSettings; }
    FadowButton *mailButton() const { return m_mail; }
    // None without diagnostics.
    FadowButton *copyDiagnosticsButton() const { return m_copyDiagnostics; }
    // The padded column that holds the page.
    const QWidget *column() const { return m_column; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitPage();

    QList<const MicroLabel *> m_captions;
    const StyledText *m_title = nullptr;
    FadowButton *m_openSettings = nullptr;
    FadowButton *m_mail = nullptr;
    FadowButton *m_copyDiagnostics = nullptr;
    QWidget *m_column = nullptr;
};

// The help window's content.
QWidget *createHelpView(ViewContext &context, QWidget *parent);
