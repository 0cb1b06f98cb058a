// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QAbstractNativeEventFilter>
#include <QObject>

#include <xcb/xcb.h>

// Whether a compositing manager blends translucent windows. Without one, an
// X11 ARGB window shows black where it should be clear, so the overlay then
// shapes itself to its drawn pixels. A compositor may start or stop while we
// run: the server tells us when the owner of its selection changes (XFixes),
// so nothing is asked in between.
class CompositorWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit CompositorWatch(QObject *parent = nullptr);
    ~CompositorWatch() override;
    bool isCompositing() const { return m_compositing; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

Q_SIGNALS:
    void compositingChanged(bool compositing);

private:
    void check();
    bool queryCompositing() const;

    xcb_connection_t *m_connection = nullptr;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    // The first event number of XFixes; 0 without it.
    quint8 m_fixesEvents = 0;
    bool m_compositing = true;
};
