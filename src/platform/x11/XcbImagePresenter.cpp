// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/XcbImagePresenter.h"

#include "foundation/Logging.h"

#include <QtEndian>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Sends the changed rectangles of a frame to an X11 window and gives back the sequence number of
// the first request. Each frame first waits until the server has read the previous one, then goes
// through a shared memory segment or, once sharing has been refused, inside plain image requests.
// The segment, the graphics context and the pending reply live on between frames, so a steady size
// and window cost no new setup.
constexpr int BytesPerPixel = 4;
// What shmat returns when it fails.
// NOLINTNEXTLINE(performance-no-int-to-ptr)
void *const AttachFailed = reinterpret_cast<void *>(-1);

// The extension being present is not enough to use it: prepareSegment still has to find out
// whether the server can attach. The reply belongs to xcb and must not be freed.
bool serverOffersSharedMemory(xcb_connection_t *connection)
{
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_shm_id);
    return extension && extension->present;
}

} // namespace

XcbImagePresenter::XcbImagePresenter(xcb_connection_t *connection)
    : m_connection(connection), m_sharedMemoryUsable(serverOffersSharedMemory(connection))
{ }

XcbImagePresenter::~XcbImagePresenter()
{
    // Before the flush, so that the detach request goes out with it. The connection itself stays
    // open.
    releaseSegment();
    if (m_context != XCB_NONE)
        xcb_free_gc(m_connection, m_context);
    xcb_flush(m_connection);
}

bool XcbImagePresenter::serverTakesOurPixels(xcb_connection_t *connection)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    // Equal when both are little-endian (true == true) or both big-endian (false == false).
    const bool sameOrder = (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST)
        == (QSysInfo::ByteOrder == QSysInfo::LittleEndian);
    if (!sameOrder)
        return false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == 32)
            return it.data->bits_per_pixel == 32;
    return false;
}

std::optional<unsigned int> XcbImagePresenter::present(xcb_window_t window, const QImage &frame,
                                                       const QRegion &changed)
{
    if (frame.isNull() || frame.format() != QImage::Format_ARGB32_Premultiplied)
        return std::nullopt;
    // Clipped to the frame, as the copies below index its rows and columns unchecked.
    const QRegion area = changed & frame.rect();
    if (area.isEmpty())
        return std::nullopt;
    if (m_contextWindow != window) {
        // A gc belongs to drawables of one depth: made on the window it draws on.
        if (m_context != XCB_NONE)
            xcb_free_gc(m_connection, m_context);
        m_context = xcb_generate_id(m_connection);
        xcb_create_gc(m_connection, m_context, window, 0, nullptr);
        m_contextWindow = window;
        // Without a reply the depth keeps its previous value, 32 at first.
        if (xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(
                m_connection, xcb_get_geometry(m_connection, window), nullptr)) {
            m_depth = geometry->depth;
            free(geometry);
        }
    }
    // Before any copying: writing into the segment earlier could change pixels the server is still
    // reading.
    waitForServer();
    std::optional<unsigned int> first;
    // A failing prepareSegment clears m_sharedMemoryUsable, so this same frame and all later ones
    // take the plain path.
    if (m_sharedMemoryUsable && prepareSegment(frame.sizeInBytes())) {
        first = putThroughSegment(window, frame, area);
        // Answered once the server has handled every request before it.
        m_lastFrameRead = xcb_get_input_focus(m_connection);
    } else {
        // The pixels travel in the requests: nothing to wait for (a remote
        // display would make each frame wait a round trip).
        for (const QRect &rect : area) {
            const unsigned int sequence = putPlain(window, frame, rect);
            if (!first)
                first = sequence;
        }
    }
    // Without it the requests could stay in xcb's output buffer and the frame would not appear.
    xcb_flush(m_connection);
    return first;
}

void XcbImagePresenter::waitForServer()
{
    // The segment is the server's to read until then; a frame later it always has.
    if (m_lastFrameRead)
        free(xcb_get_input_focus_reply(m_connection, *m_lastFrameRead, nullptr));
    // A reply can be fetched only once; with the cookie cleared, a second call returns at once.
    m_lastFrameRead.reset();
}

bool XcbImagePresenter::prepareSegment(std::size_t bytes)
{
    // The segment only grows: one made for 1920 x 100 pixels (768000 bytes) also serves 1920 x 50.
    if (m_memory && m_segmentSize >= bytes)
        return true;
    releaseSegment();
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) {
        qCWarning(lcDesktop) << "no shared memory for the overlay's frames:" << strerror(errno)
                             << "- they go as plain requests";
        m_sharedMemoryUsable = false;
        return false;
    }
    void *memory = shmat(id, nullptr, 0);
    const bool attached = memory != AttachFailed;
    const xcb_shm_seg_t segment = xcb_generate_id(m_connection);
    // The check waits for the server's answer, so its attach is settled before the segment is
    // marked for removal. The final 1 makes the server's mapping read-only.
    xcb_generic_error_t *error = !attached
        ? nullptr
        : xcb_request_check(m_connection,
                            xcb_shm_attach_checked(m_connection, segment, quint32(id), 1));
    // Gone once both sides detach, so a crash leaves nothing behind.
    shmctl(id, IPC_RMID, nullptr);
    if (!attached || error) {
        // A server on another machine cannot reach our memory.
        free(error);
        if (attached)
            shmdt(memory);
        qCDebug(lcDesktop) << "the X server does not share memory with us: plain requests";
        m_sharedMemoryUsable = false;
        return false;
    }
    // Set only after both sides attached, so a non-null m_memory means there is a segment to
    // detach.
    m_memory = static_cast<unsigned char *>(memory);
    m_segment = segment;
    m_segmentSize = bytes;
    return true;
}

void XcbImagePresenter::releaseSegment()
{
    if (!m_memory)
        return;
    // The server may still be reading the last frame from this memory.
    waitForServer();
    xcb_shm_detach(m_connection, m_segment);
    shmdt(m_memory);
    m_memory = nullptr;
    m_segment = XCB_NONE;
    m_segmentSize = 0;
}

unsigned int XcbImagePresenter::putThroughSegment(xcb_window_t window, const QImage &frame,
                                                  const QRegion &changed)
{
    // The segment holds the frame at the same offsets; only changed rows are copied.
    const int stride = frame.width() * BytesPerPixel;
    std::optional<unsigned int> first;
    // With a frame 100 pixels wide the stride is 400 bytes, so a rectangle at left 10, top 2
    // starts at byte 2 * 400 + 10 * 4 = 840. Each put reads only the rectangle just copied, so
    // older bytes elsewhere do not matter.
    for (const QRect &rect : changed) {
        const std::size_t bytes = std::size_t(rect.width()) * BytesPerPixel;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            std::memcpy(m_memory + std::size_t(y) * stride
                            + std::size_t(rect.left()) * BytesPerPixel,
                        frame.constScanLine(y) + std::size_t(rect.left()) * BytesPerPixel, bytes);
        const xcb_void_cookie_t put = xcb_shm_put_image(
            m_connection, window, m_context, quint16(frame.width()), quint16(frame.height()),
            quint16(rect.left()), quint16(rect.top()), quint16(rect.width()),
            quint16(rect.height()), qint16(rect.left()), qint16(rect.top()), m_depth,
            XCB_IMAGE_FORMAT_Z_PIXMAP, 0, m_segment, 0);
        if (!first)
            first = put.sequence;
    }
    return first.value_or(0);
}

unsigned int XcbImagePresenter::putPlain(xcb_window_t window, const QImage &frame,
                                         const QRect &rect)
{
    std::optional<unsigned int> first;
    // As many rows per request as the server takes (its limit counts 4-byte units).
    const std::size_t rowBytes = std::size_t(rect.width()) * BytesPerPixel;
    const std::size_t limit = std::size_t(xcb_get_maximum_request_length(m_connection)) * 4 - 64;
    // A limit of 65535 units leaves 262076 bytes; at 1920 pixels a row takes 7680, giving 34 rows,
    // and 100 rows go as 34, 34 and 32. At least 1 keeps the loop advancing.
    const int rowsPerRequest = std::max(1, int(limit / rowBytes));
    for (int top = rect.top(); top <= rect.bottom(); top += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, rect.bottom() + 1 - top);
        // Refilled for every request: xcb has taken the bytes by the time xcb_put_image returns.
        m_rows.resize(rowBytes * std::size_t(rows));
        for (int r = 0; r < rows; ++r)
            std::memcpy(m_rows.data() + std::size_t(r) * rowBytes,
                        frame.constScanLine(top + r) + std::size_t(rect.left()) * BytesPerPixel,
                        rowBytes);
        const xcb_void_cookie_t put
            = xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, m_context,
                            quint16(rect.width()), quint16(rows), qint16(rect.left()), qint16(top),
                            0, m_depth, quint32(m_rows.size()), m_rows.data());
        if (!first)
            first = put.sequence;
    }
    return first.value_or(0);
}
