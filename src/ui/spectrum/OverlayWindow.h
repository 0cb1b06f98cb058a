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

class OverlayWindow final : public QWidget, public LayerTarget {
    Q_OBJECT
    // First: the placement fields below refer into it.
    ThemeSession m_session;

public:
    // Where the frames appear: by default the session's own kind of surface.
    explicit OverlayWindow(const OverlaySurfaceFactory &surfaceFactory = CreateSystemOverlaySurface);
    ~OverlayWindow() override;

    void LoadTheme(const QString &themeName, bool remember);
    // At start-up and for an installed package: when the theme does not
    // load, the first theme of the library that does is shown and becomes
    // CurrentThemeName; the stored choice stays, to come back with its theme.
    // Returns the notice to show (empty when the theme loaded), so the
    // caller can show it with the spectrum running.
    QString LoadThemeOrFallback(const QString &themeName);
    // False when the file could not be replaced; the old file then stays whole.
    FileWriteResult SaveThemeFile();
    bool ThemeFileChangedOnDisk() const { return m_session.FileChangedOnDisk(); }
    // Back to the look the theme file holds, dropping edits not saved.
    void ReloadTheme();
    void PlaceWindow();
    void raiseOverlay();
    // The gain settings into the spectrum.
    void ApplySensitivity();

    SpectrumItem &Spectrum() { return m_session.Spectrum(); }
    ThemeDocument &Theme() { return m_session.Theme(); }
    pugi::xml_node SpectrumElement() const { return m_session.SpectrumElement(); }
    Scene &tmpScene() { return m_session.tmpScene(); }
    const OverlayMirrors &Mirrors() const { return *m_mirrors; }

    // The theme's placement, which the designer changes in place.
    int &alignPercent;
    int &alignStyle;
    bool &excludeTaskBarArea;

    void PushLayer(const QImage &image, const QRegion &changed, QPoint offset,
                   quint8 constantAlpha) override;

    // True while the theme file changing on disk must not replace the look:
    // the designer holds edits not saved.
    std::function<bool()> reloadHeld;
    // The theme file changed on disk: shows what it holds now, when it makes
    // a theme and nothing holds the reload.
    void ThemeFileChanged();

Q_SIGNALS:
    // The overlay moved to another place or monitor.
    void Placed();
    // The look was read again from the theme file changed on disk.
    void ThemeReloaded();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override; // the user cannot close it
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::optional<OverlayPlace> PlaceOnCurrentMonitor() const;
    // The theme's band on that monitor, given the work area there.
    OverlayPlace PlaceOn(const QScreen &monitor, const QRect &workArea) const;
    // Places the band again when a monitor or panel change moved it.
    void FollowDesktop();
    // LoadTheme without the notice: its text, or empty when the theme loaded.
    QString LoadThemeQuietly(const QString &themeName, bool remember);
    void SizeScene(QSize size);
    void SurfaceSizeChosen(QSize size);

    std::unique_ptr<OverlaySurface> m_surface;
    std::optional<OverlayPlace> m_placed;
    ThemeFileWatch m_themeWatch;
    // The band again on the other monitors, with "every monitor".
    std::unique_ptr<OverlayMirrors> m_mirrors;
};
