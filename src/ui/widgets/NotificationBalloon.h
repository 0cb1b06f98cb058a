// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Our own note where the desktop runs no notification service: light text on
// the program's dark panel, at the top right of the primary screen's work
// area, gone after its time or at a click. It never takes the focus.
#include <QLabel>
#include <QTimer>
#include <QWidget>

class NotificationBalloon final : public QWidget {
    Q_OBJECT
public:
    static constexpr int BalloonWidth = 360;

    // One note at a time: a new one takes the place of the one shown.
    static NotificationBalloon *showNote(const QString &title, const QString &text, int timeoutMs);

    QLabel *titleLabel = nullptr;
    QLabel *textLabel = nullptr;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    NotificationBalloon();
    void placeOnScreen();

    QTimer m_hideTimer;
};
