#pragma once

#include <QWidget>

// The help window, "fadow-help".
class HelpWindow final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char *identifier = "fadow-help";

    explicit HelpWindow(QWidget *parent = nullptr);
};
