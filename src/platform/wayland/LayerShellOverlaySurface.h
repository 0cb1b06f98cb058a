// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The overlay as a layer surface on the overlay layer of one output, over a
// Wayland connection of its own. Through XWayland an X11 window would take
// the clicks meant for native windows below it on wlroots compositors and
// KWin; a layer surface with an empty input region passes them, never takes
// the keyboard and is never managed, tiled or decorated.
#include "platform/OverlaySurface.h"

#include <QObject>

#include <memory>
#include <vector>

struct wl_buffer;
struct wl_compositor;
struct wl_display;
struct wl_output;
struct wl_registry;
struct wl_shm;
struct wl_surface;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
class QSocketNotifier;

class LayerShellOverlaySurface final : public QObject, public OverlaySurface {
    Q_OBJECT
public:
    // Null unless WAYLAND_DISPLAY names a compositor that offers the layer
    // shell and shared-memory buffers.
    static std::unique_ptr<LayerShellOverlaySurface> connectToCompositor();
    ~LayerShellOverlaySurface() override;

    bool usesWidgetWindow() const override { return false; }
    void place(const OverlayPlace &place) override;
    void setShown(bool shown) override;
    // Every buffer is drawn whole: each of the two takes turns and would
    // need the damage of both frames.
    void present(const QImage &frame, const QRegion &changed, quint8 constantAlpha) override;
    void raise() override { } // the overlay layer is above every window already
    // The scale of the output at the monitor's corner: buffers come that much larger.
    qreal devicePixelRatio(const QScreen &monitor) const override;

    // Layer-surface settings for a placement, exposed for the tests.
    struct LayerGeometry {
        quint32 anchor = 0;
        QSize size; // 0 in a dimension the compositor stretches between two edges
        int exclusiveZone = 0;
    };
    static LayerGeometry geometryFor(const OverlayPlace &place);

private:
    struct Output {
        wl_output *output = nullptr;
        quint32 name = 0;
        QPoint position;
        QSize size;
        int scale = 1; // device pixels to each surface pixel
    };
    struct Buffer {
        wl_buffer *buffer = nullptr;
        uchar *pixels = nullptr;
        QSize size;
        bool busy = false;
        // What changed since this buffer was last drawn: a reused buffer is
        // brought up to date by copying only that. A new one copies everything.
        QRegion behind;
        bool drawn = false;
    };

    explicit LayerShellOverlaySurface(wl_display *display);
    bool bindGlobals();
    void createLayerSurface();
    void destroyLayerSurface();
    void applyGeometry();
    wl_output *chosenOutput() const;
    Buffer *freeBuffer(QSize size);
    void destroyBuffers();
    void draw();
    // Copies the frame's rect into buffer, applying the overlay's alpha.
    void copyInto(Buffer &buffer, const QRect &rect) const;
    void dispatch();
    void flush();

    friend struct LayerShellCallbacks;

    wl_display *m_display;
    wl_registry *m_registry = nullptr;
    wl_compositor *m_compositor = nullptr;
    quint32 m_compositorVersion = 0;
    wl_shm *m_shm = nullptr;
    zwlr_layer_shell_v1 *m_layerShell = nullptr;
    std::vector<Output> m_outputs;
    QSocketNotifier *m_notifier = nullptr;

    wl_surface *m_surface = nullptr;
    zwlr_layer_surface_v1 *m_layerSurface = nullptr;
    wl_output *m_surfaceOutput = nullptr;
    bool m_configured = false;
    QSize m_configuredSize;

    OverlayPlace m_place;
    bool m_placed = false;
    bool m_shown = false;
    bool m_broken = false;
    // The scene's own image (never a copy, which would make the scene copy
    // its pixels at its next paint), drawn when a buffer comes free.
    const QImage *m_frame = nullptr;
    quint8 m_alpha = 255;
    bool m_frameWaiting = false;
    // What changed on screen since the last commit; everything after a new
    // surface, a new size or another alpha.
    QRegion m_damage;
    bool m_damageWhole = true;
    quint8 m_drawnAlpha = 255;
    QSize m_drawnSize;
    int m_bufferScale = 1; // as last set on the surface
    std::vector<std::unique_ptr<Buffer>> m_buffers;
};
