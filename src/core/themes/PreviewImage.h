// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A theme's preview picture: what the overlay shows on its monitor, over the
// desktop wallpaper as the user sees it, scaled down to PreviewWidth and kept
// as the theme folder's preview.jpg.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QString>

inline constexpr int PreviewWidth = 600;
inline constexpr int PreviewJpegQuality = 100;

// The preview's height for a canvas of width x height: height x 600 / width
// to the nearest integer, halves to the even neighbour. 0 for an empty canvas.
int previewHeight(int width, int height);

// Behind the bars when there is no wallpaper: a mid grey, on which light
// and dark themes both show (white would swallow the light ones).
constexpr QRgb PreviewBackdrop = 0xFF808080;

// The monitor-sized canvas: the wallpaper stretched to the monitor
// (PreviewBackdrop when it is null) with the overlay's premultiplied frame drawn unscaled over
// it at overlayTopLeft - monitor's top-left, blended by its alpha; then
// scaled to PreviewWidth x previewHeight. Null for an empty monitor.
QImage composePreview(const QRect &monitor, const QImage &wallpaper, const QImage &overlayFrame,
                      QPoint overlayTopLeft);

// Encodes with the JPEG encoder at quality 0 to 100 and replaces the file
// only when whole. False when nothing was written.
bool saveImageAsJpeg(const QImage &image, const QString &path, int quality);

struct PreviewSource {
    QRect monitor;         // the overlay's monitor, screen coordinates
    QString wallpaperPath; // empty: PreviewBackdrop
    QImage overlayFrame;   // premultiplied ARGB, the overlay's client size
    QPoint overlayTopLeft; // screen coordinates
};

// Composes and writes the preview. A wallpaper file that is not a picture
// fails the whole command: nothing is written and the old file stays.
bool writePreviewImage(const PreviewSource &source, const QString &outputPath);
