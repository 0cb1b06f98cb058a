// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>
#include <QTimer>

// Whether a compositing manager blends translucent windows. Without one, an
// X11 ARGB window shows black where it should be clear, so the overlay then
// shapes itself to its drawn pixels. Asked every two seconds: a compositor
// may start or stop while we run.
class CompositorWatch final : public QObject {
    Q_OBJECT
public:
    explicit CompositorWatch(QObject *parent = nullptr);
    bool isCompositing() const { return m_compositing; }

Q_SIGNALS:
    void compositingChanged(bool compositing);

private:
    void check();
    static bool queryCompositing();

    QTimer m_timer;
    bool m_compositing = true;
};
