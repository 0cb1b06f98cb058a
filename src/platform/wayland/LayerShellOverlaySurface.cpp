// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/LayerShellOverlaySurface.h"

#include "wlr-layer-shell-unstable-v1-client-protocol.h"

#include <QScreen>
#include <QSocketNotifier>
#include <QtGlobal>

#include <wayland-client.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Puts frames on a wlroots layer-shell surface over its own Wayland connection, separate from
// Qt's. connectToCompositor binds the globals, after which a socket notifier feeds dispatch() and
// the callbacks run there. place and setShown make, change or drop the surface; present records a
// frame and its damage. draw() copies that into a shared-memory buffer once the surface is
// configured and a buffer is free; otherwise the frame waits, and a configure or buffer release
// calls draw() again. Once the connection breaks, m_broken stops new surfaces, drawing and
// flushing.
constexpr char SurfaceNamespace[] = "sonalume-spectrum";
// Two buffers alternate; a third only while the compositor holds both.
constexpr size_t MaxBuffers = 3;

// Anchors of the bands the placement styles describe (see overlayBounds).
constexpr quint32 Top = ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP;
constexpr quint32 Bottom = ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM;
constexpr quint32 Left = ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT;
constexpr quint32 Right = ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;

// The edges the surface is tied to. Two opposite edges stretch it along that axis, which
// geometryFor reads back to decide which size to leave to the compositor. Style 3, for example,
// gives Top, Bottom and Left: full height, own width. An unlisted style takes all four edges and
// so covers the whole area.
quint32 anchorFor(int alignStyle)
{
    switch (alignStyle) {
    case 1:
        return Left | Right | Bottom;
    case 2:
        return Left | Right | Top;
    case 3:
        return Top | Bottom | Left;
    case 4:
        return Top | Bottom | Right;
    case 5:
        return 0; // centred square
    case 6:
        return Left | Right; // horizontal band, centred
    case 7:
        return Top | Bottom; // vertical band, centred
    default:
        return Top | Bottom | Left | Right;
    }
}

// Returns a descriptor of an unnamed memory file of exactly this size, or -1. The caller owns the
// descriptor and closes it; a failure here leaves none open.
int createSharedMemory(size_t size)
{
    const int fd = memfd_create("sonalume-overlay", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    // The file starts empty and must be given its length before it is mapped. A signal may
    // interrupt the call, which is then simply repeated.
    int result;
    do
        result = ftruncate(fd, off_t(size));
    while (result < 0 && errno == EINTR);
    if (result < 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Premultiplied pixels times a constant alpha stay premultiplied.
void copyScaled(const uchar *from, uchar *to, size_t bytes, quint8 alpha)
{
    // Adding 127 before the division rounds to the nearest value instead of down. At alpha 128 a
    // byte of 255 becomes (32640 + 127) / 255 = 128, and 0 stays 0. All four bytes of a pixel are
    // scaled alike, its alpha included.
    for (size_t i = 0; i < bytes; ++i)
        to[i] = uchar((from[i] * alpha + 127) / 255);
}

} // namespace

// libwayland calls these from dispatch(), on the UI thread.
struct LayerShellCallbacks {
    // Runs once for each global the compositor announces, during bindGlobals and also later when a
    // monitor is plugged in. Each is bound at no more than the announced version, because asking
    // for a higher one is a protocol error that ends the connection.
    static void global(void *data, wl_registry *registry, uint32_t name, const char *interface,
                       uint32_t version)
    {
        auto *self = static_cast<LayerShellOverlaySurface *>(data);
        if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
            // Kept because draw() depends on it: buffer scale needs version 3, damage in buffer
            // coordinates version 4.
            self->m_compositorVersion = std::min<uint32_t>(version, 4);
            self->m_compositor = static_cast<wl_compositor *>(wl_registry_bind(
                registry, name, &wl_compositor_interface, self->m_compositorVersion));
        } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
            self->m_shm
                = static_cast<wl_shm *>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
        } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
            self->m_layerShell = static_cast<zwlr_layer_shell_v1 *>(wl_registry_bind(
                registry, name, &zwlr_layer_shell_v1_interface, std::min<uint32_t>(version, 4)));
        } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
            auto *output = static_cast<wl_output *>(wl_registry_bind(
                registry, name, &wl_output_interface, std::min<uint32_t>(version, 2)));
            // The entry is stored before the listener is added, since the output's events look it
            // up by its proxy. Scale 1 holds until the compositor reports another.
            self->m_outputs.push_back({output, name, {}, {}, 1});
            wl_output_add_listener(output, &outputListener, self);
        }
    }

    // The registry reports a removal by the global's numeric name, hence the name kept in each
    // entry. Globals other than outputs are not found and are ignored.
    static void globalRemove(void *data, wl_registry *, uint32_t name)
    {
        auto *self = static_cast<LayerShellOverlaySurface *>(data);
        auto &outputs = self->m_outputs;
        const auto gone = std::find_if(outputs.begin(), outputs.end(),
                                       [name](const auto &output) { return output.name == name; });
        if (gone == outputs.end())
            return;
        // Our surface on it gets "closed" from the compositor; forget it here.
        if (self->m_surfaceOutput == gone->output)
            self->m_surfaceOutput = nullptr;
        wl_output_destroy(gone->output);
        outputs.erase(gone);
    }

    // Finds the entry by proxy at each event, so no pointer into m_outputs has to survive its
    // growing or shrinking. Use the result at once and do not store it.
    static LayerShellOverlaySurface::Output *outputOf(void *data, wl_output *output)
    {
        auto &outputs = static_cast<LayerShellOverlaySurface *>(data)->m_outputs;
        const auto it = std::find_if(outputs.begin(), outputs.end(), [output](const auto &entry) {
            return entry.output == output;
        });
        return it == outputs.end() ? nullptr : &*it;
    }

    static void outputGeometry(void *data, wl_output *output, int32_t x, int32_t y, int32_t,
                               int32_t, int32_t, const char *, const char *, int32_t)
    {
        if (auto *entry = outputOf(data, output))
            entry->position = QPoint(x, y);
    }

    // A compositor may list several modes; the current one alone counts. Its size is in hardware
    // pixels, before scale and rotation, which matters to chosenOutput.
    static void outputMode(void *data, wl_output *output, uint32_t flags, int32_t width,
                           int32_t height, int32_t)
    {
        if (auto *entry = outputOf(data, output); entry && (flags & WL_OUTPUT_MODE_CURRENT))
            entry->size = QSize(width, height);
    }

    static void outputDone(void *, wl_output *) { }
    static void outputScale(void *data, wl_output *output, int32_t factor)
    {
        if (auto *entry = outputOf(data, output))
            entry->scale = std::clamp(factor, 1, 8);
    }
    // Name and description events came with version 4 of wl_output, while the outputs are bound at
    // version 2 at most. The entries fill the listener table.
    static void outputName(void *, wl_output *, const char *) { }
    static void outputDescription(void *, wl_output *, const char *) { }

    // The compositor's answer to a commit that asked for a size. It must be acknowledged before
    // the commit that draws for it, so the acknowledgement goes out first.
    static void configure(void *data, zwlr_layer_surface_v1 *surface, uint32_t serial,
                          uint32_t width, uint32_t height)
    {
        auto *self = static_cast<LayerShellOverlaySurface *>(data);
        zwlr_layer_surface_v1_ack_configure(surface, serial);
        // A zero width or height leaves that axis to us, and the size we asked for is used. If 0 x
        // 200 was requested and 1920 x 200 comes back, both values are taken from the compositor.
        const auto wanted = LayerShellOverlaySurface::geometryFor(self->m_place).size;
        const QSize size(width ? int(width) : wanted.width(),
                         height ? int(height) : wanted.height());
        const bool first = !self->m_configured;
        self->m_configured = true;
        // A repeated configure with the same size does not bother the scene again. The first one
        // after a new surface does pass, as the compositor may have chosen a size other than the
        // placement's.
        if (size != self->m_configuredSize || first) {
            self->m_configuredSize = size;
            if (size != self->m_place.bounds.size() && self->onSizeChosen)
                self->onSizeChosen(size); // the scene draws again at this size
        }
        // A new surface has no contents, so the last known frame is drawn on the first configure
        // even if it was already drawn on an earlier surface.
        if (first || self->m_frameWaiting)
            self->draw();
    }

    static void closed(void *data, zwlr_layer_surface_v1 *)
    {
        // Its output went away: a new surface on whatever output fits now.
        auto *self = static_cast<LayerShellOverlaySurface *>(data);
        self->destroyLayerSurface();
        if (self->m_shown)
            self->createLayerSurface();
    }

    // The compositor no longer reads this buffer, so its pixels may be written again. A frame that
    // found every buffer taken is drawn now.
    static void bufferRelease(void *data, wl_buffer *buffer)
    {
        auto *self = static_cast<LayerShellOverlaySurface *>(data);
        for (const auto &entry : self->m_buffers)
            if (entry->buffer == buffer)
                entry->busy = false;
        if (self->m_frameWaiting)
            self->draw();
    }

    static const wl_registry_listener registryListener;
    static const wl_output_listener outputListener;
    static const zwlr_layer_surface_v1_listener layerSurfaceListener;
    static const wl_buffer_listener bufferListener;
};

// libwayland keeps the pointer to a listener, not a copy, so these tables have static storage.
// Their entries follow the order of the events in the protocol.
const wl_registry_listener LayerShellCallbacks::registryListener = {&global, &globalRemove};
const wl_output_listener LayerShellCallbacks::outputListener
    = {&outputGeometry, &outputMode, &outputDone, &outputScale, &outputName, &outputDescription};
const zwlr_layer_surface_v1_listener LayerShellCallbacks::layerSurfaceListener
    = {&configure, &closed};
const wl_buffer_listener LayerShellCallbacks::bufferListener = {&bufferRelease};

// Returns null when there is no Wayland session, no connection, or a needed global is missing, so
// the caller can choose another kind of surface. On a failed bind the destructor cleans up
// whatever was already bound.
std::unique_ptr<LayerShellOverlaySurface> LayerShellOverlaySurface::connectToCompositor()
{
    // libwayland would fall back to "wayland-0": only a session that names
    // its compositor is a Wayland session.
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
        return nullptr;
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return nullptr;
    std::unique_ptr<LayerShellOverlaySurface> surface(new LayerShellOverlaySurface(display));
    if (!surface->bindGlobals())
        return nullptr;
    return surface;
}

LayerShellOverlaySurface::LayerShellOverlaySurface(wl_display *display) : m_display(display) { }

// The notifier goes first so that no event is dispatched into a half-destroyed object. Every proxy
// is destroyed before the disconnect, which frees the connection they belong to. The null checks
// serve an object whose bindGlobals stopped early.
LayerShellOverlaySurface::~LayerShellOverlaySurface()
{
    delete m_notifier;
    destroyLayerSurface();
    destroyBuffers();
    for (const Output &output : m_outputs)
        wl_output_destroy(output.output);
    if (m_layerShell)
        zwlr_layer_shell_v1_destroy(m_layerShell);
    if (m_shm)
        wl_shm_destroy(m_shm);
    if (m_compositor)
        wl_compositor_destroy(m_compositor);
    if (m_registry)
        wl_registry_destroy(m_registry);
    wl_display_disconnect(m_display);
}

bool LayerShellOverlaySurface::bindGlobals()
{
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &LayerShellCallbacks::registryListener, this);
    // The globals, then the outputs' first geometry and mode.
    if (wl_display_roundtrip(m_display) < 0 || wl_display_roundtrip(m_display) < 0)
        return false;
    if (!m_compositor || !m_shm || !m_layerShell)
        return false;
    // Created after the round trips, which read the socket themselves. From here on Qt's event
    // loop says when there is something to read.
    m_notifier = new QSocketNotifier(wl_display_get_fd(m_display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &LayerShellOverlaySurface::dispatch);
    return true;
}

// Translates a placement into what the protocol accepts. A size of 0 means "stretch" and is
// allowed only with both opposite edges anchored, so an axis without them gets at least 1. Bounds
// of 1920 x 200 with style 1 give 0 x 200; with style 5 they give 1920 x 200.
LayerShellOverlaySurface::LayerGeometry
LayerShellOverlaySurface::geometryFor(const OverlayPlace &place)
{
    LayerGeometry geometry;
    geometry.anchor = anchorFor(place.alignStyle);
    const bool stretchedWide = (geometry.anchor & (Left | Right)) == (Left | Right);
    const bool stretchedTall = (geometry.anchor & (Top | Bottom)) == (Top | Bottom);
    geometry.size = QSize(stretchedWide ? 0 : std::max(1, place.bounds.width()),
                          stretchedTall ? 0 : std::max(1, place.bounds.height()));
    // 0: the compositor keeps the band clear of panels, as the work area
    // would; -1: over the whole monitor, panels or not.
    geometry.exclusiveZone = place.excludeTaskBarArea ? 0 : -1;
    return geometry;
}

// Before the overlay is shown the placement is only stored, and createLayerSurface applies it
// later. Afterwards a change on the same output is sent to the living surface, and the compositor
// answers with a new configure where the size is affected.
void LayerShellOverlaySurface::place(const OverlayPlace &place)
{
    const bool sameOutput = m_placed && place.monitor == m_place.monitor;
    m_place = place;
    m_placed = true;
    if (!m_surface)
        return;
    // The output is compared as well as the monitor's rectangle: outputs may have come, gone or
    // moved since the surface was made, so the same rectangle can now mean another output.
    if (!sameOutput || chosenOutput() != m_surfaceOutput) {
        // The output is fixed when the surface is made.
        destroyLayerSurface();
        createLayerSurface();
        return;
    }
    applyGeometry();
    wl_surface_commit(m_surface);
    flush();
}

// Repeated calls with the same value do nothing. Showing draws nothing yet: the surface must first
// be configured. Hiding also frees the pixel memory, so the next show starts with new buffers.
void LayerShellOverlaySurface::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (shown) {
        createLayerSurface();
    } else {
        // Nothing held while the overlay waits for sound.
        destroyLayerSurface();
        destroyBuffers();
        flush();
    }
}

void LayerShellOverlaySurface::present(const QImage &frame, const QRegion &changed,
                                       quint8 constantAlpha)
{
    // Frames that wait for a free buffer add up.
    m_damage |= changed;
    // The image is kept by pointer, not copied. A later configure or buffer release may read it
    // again, so the caller's image has to stay alive at this address while the surface can still
    // draw.
    m_frame = &frame;
    m_alpha = constantAlpha;
    m_frameWaiting = true;
    if (m_configured)
        draw();
}

// Matches the screen to an output by its top-left corner and gives the whole-number scale the
// compositor reported, from 1 to 8. With no match it is 1.
qreal LayerShellOverlaySurface::devicePixelRatio(const QScreen &monitor) const
{
    for (const Output &output : m_outputs)
        if (output.position == monitor.geometry().topLeft())
            return output.scale;
    return 1;
}

wl_output *LayerShellOverlaySurface::chosenOutput() const
{
    // XWayland's screens and the compositor's outputs share one layout.
    for (const Output &output : m_outputs)
        if (output.position == m_place.monitor.topLeft() && output.size == m_place.monitor.size())
            return output.output;
    // The reported mode is in hardware pixels, so a scaled or rotated output can differ from the
    // monitor's size: a 3840 x 2160 mode at scale 2 does not equal 1920 x 1080. The corner alone
    // then decides.
    for (const Output &output : m_outputs)
        if (output.position == m_place.monitor.topLeft())
            return output.output;
    return nullptr; // the compositor's choice
}

// Does nothing if a surface exists, so callers need not check. The surface is given its role and
// geometry first, then committed without a buffer; attaching one before the first configure would
// be a protocol error, which is why m_configured is cleared here and draw() tests it.
void LayerShellOverlaySurface::createLayerSurface()
{
    if (m_broken || m_surface)
        return;
    m_surface = wl_compositor_create_surface(m_compositor);
    // A new wl_surface starts at scale 1; a value left from the previous surface would make draw()
    // skip setting the scale.
    m_bufferScale = 1;
    // An empty input region: every click goes to what lies below.
    wl_region *nothing = wl_compositor_create_region(m_compositor);
    wl_surface_set_input_region(m_surface, nothing);
    wl_region_destroy(nothing);
    m_surfaceOutput = chosenOutput();
    m_layerSurface = zwlr_layer_shell_v1_get_layer_surface(m_layerShell, m_surface, m_surfaceOutput,
                                                           ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY,
                                                           SurfaceNamespace);
    zwlr_layer_surface_v1_add_listener(m_layerSurface, &LayerShellCallbacks::layerSurfaceListener,
                                       this);
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        m_layerSurface, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    applyGeometry();
    m_configured = false;
    wl_surface_commit(m_surface); // no buffer: asks for the first configure
    flush();
}

// Only sets pending state on the layer surface. It takes effect with the caller's next
// wl_surface_commit.
void LayerShellOverlaySurface::applyGeometry()
{
    const LayerGeometry geometry = geometryFor(m_place);
    zwlr_layer_surface_v1_set_anchor(m_layerSurface, geometry.anchor);
    zwlr_layer_surface_v1_set_size(m_layerSurface, uint32_t(geometry.size.width()),
                                   uint32_t(geometry.size.height()));
    zwlr_layer_surface_v1_set_exclusive_zone(m_layerSurface, geometry.exclusiveZone);
}

// The role object goes before the wl_surface it belongs to. Safe to call with neither present. The
// buffers stay and may serve the next surface, which starts empty; m_damageWhole therefore makes
// its first frame count as changed everywhere.
void LayerShellOverlaySurface::destroyLayerSurface()
{
    if (m_layerSurface)
        zwlr_layer_surface_v1_destroy(m_layerSurface);
    if (m_surface)
        wl_surface_destroy(m_surface);
    m_layerSurface = nullptr;
    m_surface = nullptr;
    m_surfaceOutput = nullptr;
    m_configured = false;
    m_configuredSize = {};
    m_damageWhole = true;
}

// Gives a buffer of this size that the compositor is not reading, making one if fewer than
// MaxBuffers exist. Busy buffers of an older size count towards that limit too. Null means that
// none can be had now; draw() then leaves its frame waiting. The buffer remains owned by
// m_buffers.
LayerShellOverlaySurface::Buffer *LayerShellOverlaySurface::freeBuffer(QSize size)
{
    // Buffers of an older size go once the compositor has let them go.
    m_buffers.erase(std::remove_if(m_buffers.begin(), m_buffers.end(),
                                   [&](const auto &entry) {
                                       if (entry->busy || entry->size == size)
                                           return false;
                                       wl_buffer_destroy(entry->buffer);
                                       munmap(entry->pixels,
                                              size_t(entry->size.width()) * 4
                                                  * entry->size.height());
                                       return true;
                                   }),
                    m_buffers.end());
    for (const auto &entry : m_buffers)
        if (!entry->busy && entry->size == size)
            return entry.get();
    if (m_buffers.size() >= MaxBuffers)
        return nullptr;

    // Four bytes a pixel with no padding between rows: 1920 x 200 gives a stride of 7680 and
    // 1536000 bytes. copyInto and both munmap calls rely on the same layout.
    const int stride = size.width() * 4;
    const size_t bytes = size_t(stride) * size.height();
    const int fd = createSharedMemory(bytes);
    if (fd < 0)
        return nullptr;
    void *pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    wl_shm_pool *pool = wl_shm_create_pool(m_shm, fd, int32_t(bytes));
    // Wayland's ARGB8888 is premultiplied, in the byte order of QImage's
    // ARGB32_Premultiplied on this machine: frames are copied as they are.
    wl_buffer *buffer = wl_shm_pool_create_buffer(pool, 0, size.width(), size.height(), stride,
                                                  WL_SHM_FORMAT_ARGB8888);
    // Neither the pool nor the descriptor is needed any longer. The wl_buffer keeps the
    // compositor's side of the memory alive, and the mapping keeps ours until munmap.
    wl_shm_pool_destroy(pool);
    close(fd);
    auto entry = std::make_unique<Buffer>();
    entry->buffer = buffer;
    entry->pixels = static_cast<uchar *>(pixels);
    entry->size = size;
    wl_buffer_add_listener(buffer, &LayerShellCallbacks::bufferListener, this);
    m_buffers.push_back(std::move(entry));
    return m_buffers.back().get();
}

void LayerShellOverlaySurface::destroyBuffers()
{
    for (const auto &entry : m_buffers) {
        wl_buffer_destroy(entry->buffer);
        munmap(entry->pixels, size_t(entry->size.width()) * 4 * entry->size.height());
    }
    m_buffers.clear();
}

// Can be called at any time; it returns without effect until there is a configured surface and a
// frame in the expected format. It is reached from present, from configure and from bufferRelease.
void LayerShellOverlaySurface::draw()
{
    if (!m_surface || !m_configured || !m_frame || m_frame->isNull() || m_broken)
        return;
    const QImage &frame = *m_frame;
    if (frame.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    Buffer *buffer = freeBuffer(frame.size());
    if (!buffer)
        return; // drawn when the compositor lets one go
    // Cleared only once a buffer is in hand. On the return above it stays set, and that is what
    // makes bufferRelease try again.
    m_frameWaiting = false;
    if (m_alpha != m_drawnAlpha || frame.size() != m_drawnSize)
        m_damageWhole = true; // every pixel is scaled anew, or the size changed
    const QRect whole = frame.rect();
    // Damage is clipped to the frame, as regions gathered while waiting may come from a frame of
    // another size.
    const QRegion damage = m_damageWhole ? QRegion(whole) : m_damage & whole;
    // The buffers not drawn now fall behind by this frame's damage.
    for (const auto &entry : m_buffers)
        if (entry.get() != buffer)
            entry->behind |= damage;
    // A reused buffer still holds an older frame, so it needs all that changed since then. With
    // buffers A and B taking turns, frame 3 goes into A, which holds frame 1: the changes of
    // frames 2 and 3 are both copied. A buffer not drawn before is filled whole.
    const QRegion copy = buffer->drawn ? (buffer->behind | damage) & whole : QRegion(whole);
    for (const QRect &rect : copy)
        copyInto(*buffer, rect);
    buffer->behind = QRegion();
    buffer->drawn = true;
    buffer->busy = true;
    m_damage = QRegion();
    m_damageWhole = false;
    m_drawnAlpha = m_alpha;
    m_drawnSize = frame.size();

    // Frames come at the output's scale (the scene draws at it); one drawn
    // at another size than scale x surface would be refused.
    const QSize surfaceSize = m_configuredSize.isValid() ? m_configuredSize : m_place.bounds.size();
    // The scale is worked out from the frame and accepted only if it is the same whole number both
    // ways. For a 1920 x 200 surface a 3840 x 400 frame gives 2, while 3840 x 401 gives 1.
    const int scale = surfaceSize.width() > 0 && frame.width() % surfaceSize.width() == 0
            && frame.height() == surfaceSize.height() * (frame.width() / surfaceSize.width())
        ? std::max(1, frame.width() / surfaceSize.width())
        : 1;
    if (scale != m_bufferScale && m_compositorVersion >= 3) {
        wl_surface_set_buffer_scale(m_surface, scale);
        m_bufferScale = scale;
    }
    wl_surface_attach(m_surface, buffer->buffer, 0, 0);
    for (const QRect &rect : damage) {
        // For older compositors the added 1 covers a start rounded down. At scale 2, buffer
        // columns 3 to 7 become x = 1 and width (5 + 1) / 2 + 1 = 4, which covers columns 2 to 9.
        if (m_compositorVersion >= 4)
            wl_surface_damage_buffer(m_surface, rect.x(), rect.y(), rect.width(), rect.height());
        else // surface coordinates: the buffer's divided by its scale, rounded outward
            wl_surface_damage(m_surface, rect.x() / m_bufferScale, rect.y() / m_bufferScale,
                              (rect.width() + m_bufferScale - 1) / m_bufferScale + 1,
                              (rect.height() + m_bufferScale - 1) / m_bufferScale + 1);
    }
    // Buffer, scale and damage are pending until this commit and then apply together, so the
    // compositor does not show a mix of two frames.
    wl_surface_commit(m_surface);
    flush();
}

// Copies one rectangle row by row. The rectangle must lie within the frame, and the buffer must
// have the frame's size; draw() sees to both.
void LayerShellOverlaySurface::copyInto(Buffer &buffer, const QRect &rect) const
{
    const QImage &frame = *m_frame;
    const size_t stride = size_t(frame.width()) * 4;
    const size_t offset = size_t(rect.left()) * 4;
    const size_t bytes = size_t(rect.width()) * 4;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        uchar *to = buffer.pixels + stride * size_t(y) + offset;
        const uchar *from = frame.constScanLine(y) + offset;
        // At full alpha the bytes go over unchanged, which spares the arithmetic for each of them.
        if (m_alpha == 255)
            std::memcpy(to, from, bytes);
        else
            copyScaled(from, to, bytes, m_alpha);
    }
}

void LayerShellOverlaySurface::dispatch()
{
    if (wl_display_dispatch(m_display) < 0) {
        // The compositor went away; XWayland and the program follow it.
        m_broken = true;
        // A closed socket stays readable, so an enabled notifier would fire again and again.
        m_notifier->setEnabled(false);
        std::fprintf(stderr, "sonalume: the Wayland connection of the overlay broke (%s)\n",
                     std::strerror(errno));
        return;
    }
    // The callbacks may have queued requests, such as an acknowledgement or a commit, which have
    // to reach the compositor before the event loop sleeps.
    flush();
}

// Requests are only buffered by libwayland until they are flushed, so each path that ends in a
// commit or a destroy from outside dispatch() needs this call.
void LayerShellOverlaySurface::flush()
{
    if (!m_broken)
        wl_display_flush(m_display);
}
