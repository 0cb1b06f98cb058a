// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shown while a check that the user asked for runs; a click or Escape closes
// it, the check itself goes on.
#include "ui/widgets/HudWindow.h"

#include <QLabel>
#include <QTimer>

// A ring of short lines whose bright end turns: work is going on.
class BusyIndicator final : public QWidget {
    Q_OBJECT
public:
    explicit BusyIndicator(QWidget *parent = nullptr);
    int step() const { return m_step; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer m_timer;
    int m_step = 0;
};

class UpdateWindow final : public HudWindow {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 310;
    static constexpr int ClientHeight = 150;

    explicit UpdateWindow(Settings &settings, QWidget *parent = nullptr);

    QLabel *checkingLabel = nullptr;
    BusyIndicator *busyIndicator = nullptr;

protected:
    void retranslate() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_closeOnRelease = false;
};
