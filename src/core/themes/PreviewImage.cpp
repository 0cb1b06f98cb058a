// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/themes/PreviewImage.h"

#include "foundation/AtomicFile.h"
#include "foundation/Logging.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace {

// The wallpaper stretched to the monitor's shape; null when it is no picture.
QImage readStretched(const QString &path, QSize size)
{
    QImageReader reader(path);
    // Qt applies the stored orientation after the scaling below, so a quarter-turned picture comes
    // back with its sides swapped: 1920x1080 asked for, 1080x1920 returned. The size check after
    // the read catches that.
    reader.setAutoTransform(true);
    // Decoding straight to the monitor's size keeps a huge picture from
    // needing its full size in memory.
    reader.setScaledSize(size);
    QImage image = reader.read();
    if (!image.isNull() && image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

// Scales the height by PreviewWidth / width in whole numbers, nearest with halves to even: at
// width 4 a rest of 2 is a tie, so quotient 7 becomes 8 while 6 stays. An empty size gives 0,
// which composePreview turns into a null image.
int previewHeight(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    // Widened before multiplying, as the product may not fit in an int.
    const qint64 product = qint64(height) * PreviewWidth;
    const qint64 quotient = product / width;
    const qint64 twiceRemainder = 2 * (product % width);
    if (twiceRemainder > width || (twiceRemainder == width && (quotient & 1)))
        return int(quotient + 1);
    return int(quotient);
}

QImage composePreview(const QRect &monitor, const QImage &wallpaper, const QImage &overlayFrame,
                      QPoint overlayTopLeft)
{
    const int height = previewHeight(monitor.width(), monitor.height());
    if (height <= 0)
        return {};
    QImage canvas(monitor.size(), QImage::Format_RGB32);
    if (wallpaper.isNull()) {
        canvas.fill(QColor::fromRgb(PreviewBackdrop));
    } else {
        // A wallpaper with see-through parts shows the desktop's black there.
        canvas.fill(Qt::black);
    }
    QPainter painter(&canvas);
    if (!wallpaper.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(canvas.rect(), wallpaper);
    }
    // Both corners share one coordinate system: with the monitor at (1920, 0), an overlay at
    // (1920, 900) lands at (0, 900) on the canvas.
    if (!overlayFrame.isNull())
        painter.drawImage(overlayTopLeft - monitor.topLeft(), overlayFrame);
    painter.end();
    // Shrinking comes last, so the overlay is drawn at its own pixel size and scales together with
    // the wallpaper.
    return canvas.scaled(PreviewWidth, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool saveImageAsJpeg(const QImage &image, const QString &path, int quality)
{
    if (image.isNull())
        return false;
    QByteArray bytes;
    // Encoding goes to memory first, so a failed encode leaves the file at path untouched.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // The lower bound matters: Qt reads -1 as its default quality, not as the lowest.
    writer.setQuality(qBound(0, quality, 100));
    if (!writer.write(image))
        return false;
    const FileWriteResult written = writeFileAtomically(path, bytes);
    if (!written)
        qCWarning(lcThemes) << "preview not saved:" << written.reason();
    return bool(written);
}

bool writePreviewImage(const PreviewSource &source, const QString &outputPath)
{
    if (source.monitor.isEmpty())
        return false;
    QImage wallpaper;
    if (!source.wallpaperPath.isEmpty()) {
        wallpaper = readStretched(source.wallpaperPath, source.monitor.size());
        // A wallpaper that is named but unreadable ends the preview with nothing written; only an
        // empty path falls back to the plain backdrop.
        if (wallpaper.isNull())
            return false;
    }
    const QImage preview
        = composePreview(source.monitor, wallpaper, source.overlayFrame, source.overlayTopLeft);
    return saveImageAsJpeg(preview, outputPath, PreviewJpegQuality);
}
