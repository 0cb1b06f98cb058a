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

class DesktopShell;
class TFrmSnvSpect;

class TFrmSnvTheme final : public HudWindow {
    Q_OBJECT
public:
    static constexpr int TileWidth = 200;
    static constexpr int TileHeight = 160;
    static constexpr int TileImageMargin = 2;

    // overlay gives the overlay window, or null while there is none; shell
    // shows packed themes and gives the wallpaper for previews.
    TFrmSnvTheme(std::function<TFrmSnvSpect *()> overlay, DesktopShell &shell,
                 QWidget *parent = nullptr);

    void FillThemeList();

Q_SIGNALS:
    // A package was written (or failed to be) at packagePath; the tray says so.
    void themePacked(const QString &packagePath, bool written);

protected:
    void showEvent(QShowEvent *event) override; // FormShow
    void retranslate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void lboxMouseDown(const QPoint &position);
    void lboxClick();
    void pmPopup();
    void NewTheme1Click();
    void Delete1Click();
    void MakePreviewImage1Click();
    void PacktheTheme1Click();

    // The selected tile's tag, trimmed; empty with no selection.
    QString SelectedName() const;
    QListWidgetItem *AddTile(const QString &name);

    std::function<TFrmSnvSpect *()> overlayWindow;
    DesktopShell &desktopShell;
    QListWidget *lbox = nullptr;
    QMenu *pm = nullptr;
    QAction *NewTheme1 = nullptr;
    QAction *Delete1 = nullptr;
    QAction *MakePreviewImage1 = nullptr;
    QAction *PacktheTheme1 = nullptr;
    QString pressedTag; // the tile under a left press, for the click on release
};
