// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The overlay: a borderless, always-on-top, click-through, per-pixel
// transparent window over a band of one monitor that shows the spectrum.
#include "core/themes/ThemeFileWatch.h"
#include "core/themes/ThemeSession.h"
#include "platform/OverlaySurface.h"
#include "ui/spectrum/OverlayMirrors.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class Settings;

class OverlayWindow final : public QWidget, public LayerTarget {
    Q_OBJECT
    ThemeSession m_session;
    Settings &m_settings;

public:
    // Where the frames appear: by default the session's own kind of surface.
    // settings outlives the window: it holds the theme shown, the monitor and the gain.
    explicit OverlayWindow(Settings &settings,
                           const OverlaySurfaceFactory &surfaceFactory
                           = createSystemOverlaySurface);
    ~OverlayWindow() override;

    void loadTheme(const QString &themeName, bool remember);
    // loadTheme without the notice: its text, or empty when the theme loaded.
    QString loadThemeQuietly(const QString &themeName, bool remember);
    // At start-up and for an installed package: when the theme does not
    // load, the first theme of the library that does is shown and becomes
    // CurrentThemeName; the stored choice stays, to come back with its theme.
    // Returns the notice to show (empty when the theme loaded), so the
    // caller can show it with the spectrum running.
    QString loadThemeOrFallback(const QString &themeName);
    // False when the file could not be replaced; the old file then stays whole.
    FileWriteResult saveThemeFile();
    bool themeFileChangedOnDisk() const { return m_session.fileChangedOnDisk(); }
    // Back to the look the theme file holds, dropping edits not saved.
    void reloadTheme();
    void placeWindow();
    void raiseOverlay();
    // The gain settings into the spectrum.
    void applySensitivity();

    SpectrumItem &spectrum() { return m_session.spectrum(); }
    ThemeDocument &theme() { return m_session.theme(); }
    pugi::xml_node spectrumElement() const { return m_session.spectrumElement(); }
    Scene &scene() { return m_session.scene(); }
    const OverlayMirrors &mirrors() const { return *m_mirrors; }

    // The theme's placement and look as shown; the designer shows its
    // edits with showLook and then places the window.
    const OverlayPlacement &placement() const { return m_session.placement(); }
    ThemeLook look() const { return m_session.look(); }
    void showLook(const ThemeLook &look) { m_session.showLook(look); }

    // Fading in and out: the surface's alpha over the theme's opacity, with
    // no redraw of the scene.
    void setFadeLevel(float level);

    void pushLayer(const QImage &image, const QRegion &changed, QPoint offset,
                   quint8 constantAlpha) override;

    // True while the theme file changing on disk must not replace the look:
    // the designer holds edits not saved.
    std::function<bool()> reloadHeld;
    // The theme file changed on disk: shows what it holds now, when it makes
    // a theme and nothing holds the reload.
    void themeFileChanged();

Q_SIGNALS:
    // The overlay moved to another place or monitor.
    void placed();
    // The look was read again from the theme file changed on disk.
    void themeReloaded();

protected:
    void paintEvent(QPaintEvent *event) override;
    // None where the surface paints the window itself.
    QPaintEngine *paintEngine() const override;
    void closeEvent(QCloseEvent *event) override; // the user cannot close it
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::optional<OverlayPlace> placeOnCurrentMonitor() const;
    // The theme's band on that monitor, given the work area there.
    OverlayPlace placeOn(const QScreen &monitor, const QRect &workArea) const;
    // Places the band again when a monitor or panel change moved it.
    void followDesktop();
    void sizeScene(QSize size);
    void surfaceSizeChosen(QSize size);

    quint8 surfaceAlpha(quint8 sceneAlpha) const;

    std::unique_ptr<OverlaySurface> m_surface;
    float m_fadeLevel = 1;
    std::optional<OverlayPlace> m_placed;
    ThemeFileWatch m_themeWatch;
    // The band again on the other monitors, with "every monitor".
    std::unique_ptr<OverlayMirrors> m_mirrors;
};
