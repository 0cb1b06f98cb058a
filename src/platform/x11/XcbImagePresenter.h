// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Puts premultiplied ARGB frames straight into a 32-bit X11 window, only the
// parts that changed: through a shared memory segment where the server
// offers MIT-SHM (a local display), else as plain image requests (a remote
// one). Qt's backing store, its copy and its paint events stay out of it.
#include <QImage>
#include <QRegion>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <optional>
#include <vector>

class XcbImagePresenter {
public:
    explicit XcbImagePresenter(xcb_connection_t *connection);
    ~XcbImagePresenter();
    XcbImagePresenter(const XcbImagePresenter &) = delete;
    XcbImagePresenter &operator=(const XcbImagePresenter &) = delete;

    // Whether the server takes our pixels as they are: 32-bit pixels in the
    // byte order of this machine's.
    static bool serverTakesOurPixels(xcb_connection_t *connection);
    // The changed part of frame (the window's size) into window; the number
    // of the first request that carries it, none when nothing was sent.
    std::optional<unsigned int> present(xcb_window_t window, const QImage &frame,
                                        const QRegion &changed);
    // Whether frames go through shared memory (false after the server refused it).
    bool usesSharedMemory() const { return m_sharedMemoryUsable; }

private:
    bool prepareSegment(std::size_t bytes);
    void releaseSegment();
    // Both give the number of their first request.
    unsigned int putThroughSegment(xcb_window_t window, const QImage &frame,
                                   const QRegion &changed);
    unsigned int putPlain(xcb_window_t window, const QImage &frame, const QRect &rect);
    // The server has read what the last frame's requests pointed at.
    void waitForServer();

    xcb_connection_t *m_connection;
    xcb_gcontext_t m_context = XCB_NONE;
    xcb_window_t m_contextWindow = XCB_WINDOW_NONE;
    // The window's depth: 32 with an ARGB visual; 24 takes the same pixels
    // and leaves out their alpha.
    quint8 m_depth = 32;
    bool m_sharedMemoryUsable = false;
    xcb_shm_seg_t m_segment = XCB_NONE;
    unsigned char *m_memory = nullptr;
    std::size_t m_segmentSize = 0;
    std::optional<xcb_get_input_focus_cookie_t> m_lastFrameRead;
    std::vector<unsigned char> m_rows; // a plain request's pixels, reused
};
