// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/spectrum/OverlayWindow.h"

#include "core/settings/MonitorChoice.h"
#include "core/spectrum/OverlayPlacement.h"
#include "foundation/ApplicationFolders.h"
#include "foundation/Logging.h"
#include "foundation/Settings.h"
#include "foundation/SettingsStore.h"
#include "ui/widgets/MessageBoxes.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

OverlayWindow::OverlayWindow(Settings &settings, const OverlaySurfaceFactory &surfaceFactory)
    : QWidget(nullptr,
              Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool
                  | Qt::WindowTransparentForInput
                  | Qt::WindowDoesNotAcceptFocus
                  // A frame from the window manager would take the clicks and
                  // bring back a taskbar entry at every show.
                  | Qt::X11BypassWindowManagerHint),
      m_settings(settings)
{
    setObjectName(QStringLiteral("OverlayWindow"));
    setWindowTitle(QStringLiteral("Sonalume Spectrum"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating); // sound starting must not steal the user's focus
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(0, 0, 1, 1);

    // A removed monitor may have held the overlay: place it again, after Qt
    // has moved the window to a monitor that remains. One that comes back may
    // be the chosen one: the overlay returns to it.
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &OverlayWindow::placeWindow,
            Qt::QueuedConnection);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &OverlayWindow::followDesktop,
            Qt::QueuedConnection);
    // Another monitor chosen: the band moves there and stays on top. The
    // sensitivity is the program's, not the theme's: it outlives theme loads.
    applySensitivity();
    connect(&m_settings, &Settings::changed, this, [this](Setting key) {
        if (key == Setting::MonitorIndex) {
            placeWindow();
            raiseOverlay();
        } else if (key == Setting::EveryMonitor) {
            placeWindow();
        } else if (key == Setting::SensitivityGain || key == Setting::AutoSensitivity) {
            applySensitivity();
        }
    });

    m_surface = surfaceFactory(this);
    // A surface of its own (a layer surface): this widget keeps the overlay's
    // state, geometry and visibility for the rest of the program, unmapped.
    if (!m_surface->usesWidgetWindow())
        setAttribute(Qt::WA_DontShowOnScreen);
    // Frames go to the window without Qt's backing store.
    setAttribute(Qt::WA_PaintOnScreen, m_surface->paintsWidgetWindow());
    m_surface->onSizeChosen = [this](QSize size) { surfaceSizeChosen(size); };
    // A panel that starts after us (both at login) or goes away: a band
    // inside the work area follows it.
    m_surface->onWorkAreaChanged = [this] { followDesktop(); };
    m_mirrors = std::make_unique<OverlayMirrors>(
        surfaceFactory, [this](QScreen &monitor, const OverlayCopyWindow &mirror) {
            return std::optional(placeOn(monitor, mirror.workArea(monitor)));
        });

    // The window moves before the spectrum takes the theme's look.
    m_session.onPlacementRead = [this] { placeWindow(); };
    m_session.scene().setLayerTarget(this); // pushes at once
    connect(&m_themeWatch, &ThemeFileWatch::changed, this, &OverlayWindow::themeFileChanged);
}

OverlayWindow::~OverlayWindow()
{
    m_session.scene().setLayerTarget(nullptr);
    m_session.spectrum().setParent(nullptr);
    m_mirrors.reset();
    m_surface.reset(); // before the widget it may point at
}

void OverlayWindow::applySensitivity()
{
    m_session.spectrum().setSensitivity(m_settings.integer(Setting::SensitivityGain),
                                        m_settings.flag(Setting::AutoSensitivity));
}

void OverlayWindow::loadTheme(const QString &themeName, bool remember)
{
    const QString notice = loadThemeQuietly(themeName, remember);
    if (!notice.isEmpty())
        showNotice(notice);
}

QString OverlayWindow::loadThemeOrFallback(const QString &themeName)
{
    if (loadThemeQuietly(themeName, false).isEmpty())
        return {};
    // Said in plain words: the theme file's own wording means nothing to a user.
    const ThemeLoadOutcome failure = QFileInfo(m_settings.themeFile()).isFile()
        ? ThemeLoadOutcome::Unreadable
        : ThemeLoadOutcome::MissingFile;
    const QString shown = m_session.loadFallback(applicationFolders().themesFolder, themeName);
    m_themeWatch.watch(m_session.file());
    if (!shown.isEmpty()) {
        m_settings.showThemeWithoutStoring(shown);
        raiseOverlay();
    }
    return themeNotShownText(themeName, failure, shown);
}

QString OverlayWindow::loadThemeQuietly(const QString &themeName, bool remember)
{
    // Stored before the theme is examined: a theme that fails is still the choice.
    if (remember)
        m_settings.set(Setting::ThemeName, themeName);
    else
        m_settings.showThemeWithoutStoring(themeName);

    const ThemeLoadOutcome outcome = m_session.load(m_settings.themeFolder());
    // Also a theme that failed: fixed in an editor, it shows.
    m_themeWatch.watch(m_session.file());
    if (outcome != ThemeLoadOutcome::Ok)
        return themeLoadFailureText(outcome, m_settings.themeFile());
    raiseOverlay();
    return {};
}

FileWriteResult OverlayWindow::saveThemeFile()
{
    return m_session.save();
}

void OverlayWindow::reloadTheme()
{
    loadTheme(QFileInfo(m_session.file()).dir().dirName(), false);
}

void OverlayWindow::themeFileChanged()
{
    // The designer asks what to do with the file's news when it saves.
    if (reloadHeld && reloadHeld())
        return;
    switch (m_session.reloadChanged()) {
    case ThemeReloadOutcome::Unchanged:
        return;
    case ThemeReloadOutcome::Unusable:
        qCWarning(lcThemes) << "Theme file" << m_session.file()
                            << "changed but makes no theme; the last good look stays";
        return;
    case ThemeReloadOutcome::Reloaded:
        raiseOverlay();
        Q_EMIT themeReloaded();
        return;
    }
}

void OverlayWindow::placeWindow()
{
    const std::optional<OverlayPlace> place = placeOnCurrentMonitor();
    if (!place)
        return;
    m_placed = place;
    m_surface->place(*place);
    move(place->bounds.topLeft());
    // Theme lengths are device-independent: a 2x monitor gets twice the pixels.
    if (QScreen *monitor = currentMonitor(m_settings))
        m_session.scene().setDevicePixelRatio(m_surface->devicePixelRatio(*monitor));
    sizeScene(place->bounds.size());
    m_mirrors->follow(m_settings.flag(Setting::EveryMonitor), currentMonitor(m_settings));
    Q_EMIT placed();
}

std::optional<OverlayPlace> OverlayWindow::placeOnCurrentMonitor() const
{
    QScreen *monitor = currentMonitor(m_settings);
    if (!monitor)
        return std::nullopt;
    return placeOn(*monitor, m_surface->workArea(*monitor));
}

OverlayPlace OverlayWindow::placeOn(const QScreen &monitor, const QRect &workArea) const
{
    const OverlayPlacement &placement = m_session.placement();
    const QRect area = placement.excludeTaskBarArea ? workArea : monitor.geometry();
    return OverlayPlace{monitor.geometry(), area,
                        overlayBounds(area, placement.alignStyle, placement.alignPercent),
                        placement.alignStyle, placement.excludeTaskBarArea};
}

void OverlayWindow::followDesktop()
{
    // Only once a theme placed it, and only when the monitor or its panels
    // really moved the band: these come often and for other reasons.
    if (!m_placed)
        return;
    const std::optional<OverlayPlace> place = placeOnCurrentMonitor();
    if (place && (place->monitor != m_placed->monitor || place->bounds != m_placed->bounds))
        placeWindow();
}

void OverlayWindow::sizeScene(QSize size)
{
    // The scene keeps its 32 x 32 minimum; the pushed image then sets the size.
    m_session.scene().setBounds(QRect(QPoint(0, 0), size));
    resize(m_session.scene().bounds().size());
}

void OverlayWindow::surfaceSizeChosen(QSize size)
{
    // The desktop stretched the band between two edges (clear of its panels):
    // draw at the size it shows.
    sizeScene(size);
}

void OverlayWindow::raiseOverlay()
{
    m_surface->raise();
    m_mirrors->restack();
}

void OverlayWindow::setFadeLevel(float level)
{
    level = std::clamp(level, 0.0f, 1.0f);
    if (level == m_fadeLevel)
        return;
    const quint8 before = surfaceAlpha(m_session.scene().constantAlpha());
    m_fadeLevel = level;
    const quint8 alpha = surfaceAlpha(m_session.scene().constantAlpha());
    if (alpha == before)
        return;
    // No pixel changed: only the alpha goes to the surface.
    const QImage &frame = m_session.scene().image();
    m_surface->present(frame, QRegion(), alpha);
    m_mirrors->setAlpha(alpha);
}

quint8 OverlayWindow::surfaceAlpha(quint8 sceneAlpha) const
{
    return quint8(std::lround(sceneAlpha * m_fadeLevel));
}

void OverlayWindow::pushLayer(const QImage &image, const QRegion &changed, QPoint offset,
                              quint8 sceneAlpha)
{
    Q_UNUSED(offset);
    const quint8 constantAlpha = surfaceAlpha(sceneAlpha);
    const QSize logical = m_session.scene().bounds().size();
    if (size() != logical) {
        resize(logical);
        m_surface->present(image, QRegion(image.rect()), constantAlpha);
    } else {
        m_surface->present(image, changed, constantAlpha);
    }
    m_mirrors->present(image, constantAlpha);
}

QPaintEngine *OverlayWindow::paintEngine() const
{
    return testAttribute(Qt::WA_PaintOnScreen) ? nullptr : QWidget::paintEngine();
}

void OverlayWindow::paintEvent(QPaintEvent *event)
{
    if (m_surface->paintsWidgetWindow()) {
        m_surface->repaintExposed(event->region());
        return;
    }
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QImage &frame = m_session.scene().image();
    const qreal ratio = m_session.scene().devicePixelRatio();
    for (const QRect &rect : event->region())
        painter.drawImage(QRectF(rect), frame,
                          QRectF(rect.topLeft() * ratio, QSizeF(rect.size()) * ratio));
}

void OverlayWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

void OverlayWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_surface->setShown(true);
    m_mirrors->setShown(true);
    raiseOverlay();
}

void OverlayWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_surface->setShown(false);
    m_mirrors->setShown(false);
}
