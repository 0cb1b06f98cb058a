// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The theme manager: the theme library as a grid of preview tiles. A click
// makes a theme current; the context menu makes, deletes, previews and
// packs themes. Created once by the main window; closing only hides it.
#include "ui/widgets/HudWindow.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>

#include <functional>
#include <optional>

class DesktopShell;
class OverlayWindow;

// Writes the current theme's preview.jpg from what the overlay shows now,
// over the wallpaper. False when nothing was written.
bool writeCurrentThemePreview(const Settings &settings, OverlayWindow &overlay,
                              DesktopShell &shell);

class ThemeManagerWindow final : public HudWindow {
    Q_OBJECT
public:
    static constexpr int TileWidth = 200;
    static constexpr int TileHeight = 160;
    static constexpr int TileImageMargin = 2;
    // True on the tile of the theme shown.
    static constexpr int CurrentThemeRole = Qt::UserRole + 1;

    // overlay gives the overlay window, or null while there is none; shell
    // shows packed themes and gives the wallpaper for previews; settings
    // names the current theme.
    ThemeManagerWindow(Settings &settings, std::function<OverlayWindow *()> overlay,
                       DesktopShell &shell, QWidget *parent = nullptr);

    void fillThemeList();

    // Asked before the theme on screen gives way (the designer closes and
    // asks about its unsaved edits); false keeps it. Unset: it always may.
    std::function<bool()> shownThemeMayChange;

Q_SIGNALS:
    // A package was written (or failed to be) at packagePath; the tray says so.
    void themePacked(const QString &packagePath, bool written);
    // A package chosen here installed the theme, which is now current.
    void themeInstalled(const QString &themeName);

protected:
    void showEvent(QShowEvent *event) override;
    void retranslate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void resetTiles();
    void onTilePressed(QListWidgetItem *tile, Qt::MouseButton button);
    void markCurrentTile();
    void onTileClicked();
    void showTileMenu();
    void newTheme();
    void duplicateTheme();
    void renameTheme();
    void deleteTheme();
    void installTheme();
    void openThemesFolder();
    // A name for a theme about to be made; nothing on Cancel.
    std::optional<QString> askThemeName(const QString &proposed);
    void makePreviewImage();
    void packTheme();

    // The selected tile's tag, trimmed; empty with no selection.
    QString selectedName() const;
    // The tile the context menu was opened on, trimmed; empty with none.
    QString menuTargetName() const;
    QListWidgetItem *addTile(const QString &name);
    bool mayChangeShownTheme() const { return !shownThemeMayChange || shownThemeMayChange(); }

    std::function<OverlayWindow *()> overlayWindow;
    DesktopShell &m_desktopShell;
    QListWidget *m_tiles = nullptr;
    QMenu *m_tileMenu = nullptr;
    QAction *m_newThemeAction = nullptr;
    QAction *m_deleteAction = nullptr;
    QAction *m_makePreviewAction = nullptr;
    QAction *m_packAction = nullptr;
    QAction *m_duplicateAction = nullptr;
    QAction *m_renameAction = nullptr;
    QAction *m_installAction = nullptr;
    QAction *m_openFolderAction = nullptr;
    QString m_pressedTag; // the tile under a left press, for the click on release
    QString m_menuTag;    // the tile under the last right press or menu request
};
