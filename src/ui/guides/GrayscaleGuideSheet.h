// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <QWidget>

class ColorFilterController;
class FadowButton;
class GrayscaleGuideBody;
class MicroLabel;
class Workspace;

// The guide as a sheet over the main window: a caption, the compact guide and "Got it",
// which hands closing to the presenter and does nothing else. The sheet keeps no state.
class GrayscaleGuideSheet : public QWidget {
    Q_OBJECT

public:
    GrayscaleGuideSheet(Workspace &workspace, ColorFilterController &controller,
                        std::function<void()> onClose, QWidget *parent = nullptr);

    const GrayscaleGuideBody *body() const { return m_guide; }
    FadowButton *gotItButton() const { return m_gotIt; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MicroLabel *m_caption;
    GrayscaleGuideBody *m_guide;
    FadowButton *m_gotIt;
};
