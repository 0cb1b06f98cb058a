// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/themes/ThemeManagerWindow.h"

#include "core/art/HudPalette.h"
#include "core/settings/MonitorChoice.h"
#include "core/themes/PreviewImage.h"
#include "core/themes/ThemeLibrary.h"
#include "core/themes/ThemePackage.h"
#include "foundation/ApplicationFolders.h"
#include "foundation/Product.h"
#include "foundation/Settings.h"
#include "foundation/Translation.h"
#include "platform/DesktopShell.h"
#include "ui/spectrum/OverlayWindow.h"
#include "ui/themes/PackageInstall.h"
#include "ui/themes/PlaceClearOfOverlay.h"
#include "ui/widgets/MessageBoxes.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {

// Shows the installed themes as picture tiles and lets the user switch, create, copy, rename,
// delete, install and pack them. Mouse and key events reach eventFilter, which keeps two targets
// apart: the list's selection, for showing a theme, and m_menuTag, set by a right click, for the
// menu's commands. A command that has changed the themes folder ends in fillThemeList, which reads
// the folder again and rebuilds the tiles. The overlay is fetched through a function at each use
// and may be null. mayChangeShownTheme must agree before a command switches the theme.
constexpr int WindowWidth = 682;
constexpr int WindowHeight = 507;
// Around the tile list: left, top, right, bottom.
constexpr int ListLeft = 20;
constexpr int ListTop = 45;
constexpr int ListRight = 20;
constexpr int ListBottom = 30;
// Three columns of tiles with a gap, beside the scroll bar.
constexpr int TileGap = 8;
// A preview is a few hundred pixels; a picture claiming more than this is
// damaged or hostile and is not decoded.
constexpr qint64 MaxPreviewPixels = 64LL * 1024 * 1024;
// Holds the theme's folder name. Code that needs a tile's theme reads this role, not the display
// text.
constexpr int TagRole = Qt::UserRole;
constexpr int CurrentRole = ThemeManagerWindow::CurrentThemeRole;

// The same inner rectangle that paint fills, so pictures are decoded at the size they are drawn.
QSize imageArea()
{
    const int margin = 2 * ThemeManagerWindow::TileImageMargin;
    return {ThemeManagerWindow::TileWidth - margin, ThemeManagerWindow::TileHeight - margin};
}

// The theme's preview.jpg scaled to fit the tile, aspect kept; null when the
// theme has none or it cannot be read.
QPixmap tilePicture(const QString &themeName)
{
    // The folder and the name are joined without a separator, so themesFolder must end with one.
    const QString path
        = applicationFolders().themesFolder + themeName + QLatin1Char('/') + PreviewFileName;
    if (!QFileInfo(path).isFile())
        return {};
    QImageReader reader(path);
    // Applies the orientation stored in the picture. A quarter turn swaps its sides after scaling,
    // which is one reason paint fits the picture to the tile again.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid()) {
        // Widened before multiplying: 65536 by 65536 is 2^32 and would overflow an int. The limit
        // is 67,108,864 pixels, so 8192 by 8192 is exactly at it and still passes.
        if (qint64(size.width()) * size.height() > MaxPreviewPixels)
            return {};
        // Must be set before read(), which then delivers the small picture, so the list never
        // holds full-size ones for these files.
        reader.setScaledSize(size.scaled(imageArea(), Qt::KeepAspectRatio));
    }
    // A failed read gives a null image and so a null pixmap; paint then leaves the backdrop
    // showing.
    return QPixmap::fromImage(reader.read());
}

// A tile: the preview over the whole tile but its margin, the name on a
// band along the bottom, in bold with an accent frame for the current theme.
// The keyboard's tile and the one under the mouse get a faint frame: only
// the theme shown looks current.
class TileDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Every tile has the same size, as setUniformItemSizes promises the list. The grid cell is
    // TileGap larger each way, which makes the gaps.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {ThemeManagerWindow::TileWidth, ThemeManagerWindow::TileHeight};
    }

    // Draws the whole tile without the base class, so the style adds no selection highlight of its
    // own. The order matters: backdrop, picture, name band, then the frame on top.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // True for the theme in use, as marked by markCurrentTile, not for the list's selection.
        // The list's selection counts as hovering in the next line.
        const bool selected = index.data(CurrentRole).toBool();
        const bool hovered = option.state & (QStyle::State_MouseOver | QStyle::State_Selected);
        // Half a pixel inwards puts a one pixel pen on whole pixels: on a tile 100 wide the edges
        // lie at 0.5 and 99.5, so the lines cover 0 to 1 and 99 to 100.
        const QRectF tile = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
        // The view paints its tiles with one painter; the matching restore keeps this tile's clip,
        // font and pen from reaching the next.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath outline;
        outline.addRoundedRect(tile, 6, 6);
        QLinearGradient backdrop(tile.topLeft(), tile.bottomRight());
        backdrop.setColorAt(0, QColor(48, 56, 82));
        backdrop.setColorAt(1, QColor(26, 30, 46));
        painter->fillPath(outline, backdrop);

        const QRect area = option.rect.adjusted(
            ThemeManagerWindow::TileImageMargin, ThemeManagerWindow::TileImageMargin,
            -ThemeManagerWindow::TileImageMargin, -ThemeManagerWindow::TileImageMargin);
        const QPixmap picture = index.data(Qt::DecorationRole).value<QPixmap>();
        if (!picture.isNull()) {
            // Fits the picture inside the area, enlarging a small one. In an area of 200 by 100, a
            // picture of 400 by 300 becomes 133 by 100 and is then centred.
            QRect target(QPoint(), picture.size().scaled(area.size(), Qt::KeepAspectRatio));
            target.moveCenter(area.center());
            QPainterPath clip;
            clip.addRoundedRect(QRectF(area), 4, 4);
            painter->setClipPath(clip);
            painter->drawPixmap(target, picture);
            // The frame runs along the tile's edge, outside the picture area, and would be cut
            // away if the clip stayed on.
            painter->setClipping(false);
        }

        // QRect::bottom() is the last row inside the rectangle, hence 25 and 26: with a bottom of
        // 103 the band covers rows 78 to 103 and ends flush with the picture area.
        const QRect band(area.left(), area.bottom() - 25, area.width(), 26);
        painter->fillRect(band, QColor(10, 12, 20, selected ? 215 : 170));
        QFont font = option.font;
        font.setBold(selected);
        painter->setFont(font);
        painter->setPen(selected ? QColor(255, 255, 255) : QColor(214, 222, 240));
        const QString name = index.data(Qt::DisplayRole).toString();
        // The 16 taken from the width is the 8 pixel inset on both sides. The metrics are read
        // after setFont, so a bold name is measured as bold.
        painter->drawText(
            band.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft,
            painter->fontMetrics().elidedText(name, Qt::ElideRight, band.width() - 16));

        if (selected || hovered) {
            QColor edge = HudAccent;
            edge.setAlpha(selected ? 255 : 110);
            painter->setPen(QPen(edge, selected ? 2 : 1));
            painter->drawPath(outline);
        } else {
            painter->setPen(QPen(QColor(255, 255, 255, 30), 1));
            painter->drawPath(outline);
        }
        painter->restore();
    }
};

// The name dialog in the manager's colours.
QString dialogStyleSheet()
{
    return QStringLiteral("QInputDialog { background: #1d2131; }"
                          "QLabel { background: transparent; }");
}

} // namespace

// The overlay comes as a function because it can be absent or replaced while this window lives;
// callers test both the function and its result.
ThemeManagerWindow::ThemeManagerWindow(Settings &settings, std::function<OverlayWindow *()> overlay,
                                       DesktopShell &shell, QWidget *parent)
    : HudWindow(settings, parent), overlayWindow(std::move(overlay)), m_desktopShell(shell)
{
    setObjectName(QStringLiteral("ThemeManagerWindow"));
    setFixedSize(WindowWidth, WindowHeight);

    m_tiles = new QListWidget(content());
    m_tiles->setObjectName(QStringLiteral("tiles"));
    m_tiles->setGeometry(ListLeft, ListTop, WindowWidth - ListLeft - ListRight,
                         WindowHeight - ListTop - ListBottom);
    m_tiles->setViewMode(QListView::IconMode);
    m_tiles->setMovement(QListView::Static);
    m_tiles->setResizeMode(QListView::Adjust);
    m_tiles->setWrapping(true);
    m_tiles->setUniformItemSizes(true);
    m_tiles->setGridSize(QSize(TileWidth + TileGap, TileHeight + TileGap));
    m_tiles->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tiles->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tiles->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tiles->verticalScrollBar()->setSingleStep(24);
    m_tiles->setMouseTracking(true);
    // Arrows move between the tiles and Enter shows the chosen one.
    m_tiles->installEventFilter(this);
    m_tiles->setItemDelegate(new TileDelegate(m_tiles));
    m_tiles->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tiles->viewport()->installEventFilter(this);
    // The position is in viewport coordinates, as itemAt needs. Without a tile there, m_menuTag
    // stays as the right press left it, which is null after a press on empty space. It must be set
    // before showTileMenu, which reads it.
    connect(m_tiles, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        if (QListWidgetItem *tile = m_tiles->itemAt(position))
            m_menuTag = tile->data(TagRole).toString();
        showTileMenu();
        m_tileMenu->popup(m_tiles->viewport()->mapToGlobal(position));
    });

    m_tileMenu = new QMenu(this);
    m_tileMenu->setObjectName(QStringLiteral("tileMenu"));
    // Items are created without text; retranslate fills them in, so a change of language needs no
    // new menu.
    const auto addItem = [this](const char *name, void (ThemeManagerWindow::*handler)()) {
        QAction *action = m_tileMenu->addAction(QString());
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    m_newThemeAction = addItem("newThemeAction", &ThemeManagerWindow::newTheme);
    m_deleteAction = addItem("deleteAction", &ThemeManagerWindow::deleteTheme);
    m_makePreviewAction = addItem("makePreviewAction", &ThemeManagerWindow::makePreviewImage);
    m_packAction = addItem("packAction", &ThemeManagerWindow::packTheme);
    m_duplicateAction = addItem("duplicateAction", &ThemeManagerWindow::duplicateTheme);
    m_renameAction = addItem("renameAction", &ThemeManagerWindow::renameTheme);
    m_tileMenu->addSeparator();
    m_installAction = addItem("installAction", &ThemeManagerWindow::installTheme);
    m_openFolderAction = addItem("openFolderAction", &ThemeManagerWindow::openThemesFolder);

    // Comes after the menu is built, since retranslate writes to every action.
    resetTiles();
    centerOnScreen();
    // Follows a theme change made anywhere in the program by moving the mark only; the pictures
    // are not loaded again.
    connect(&m_settings, &Settings::changed, this, [this](Setting key) {
        if (key == Setting::ThemeName)
            markCurrentTile();
    });
}

// Leaves the list empty; the tiles return with the next fillThemeList, for example when the window
// is shown.
void ThemeManagerWindow::resetTiles()
{
    m_tiles->clear();
    retranslate();
}

void ThemeManagerWindow::retranslate()
{
    setCaption(translate(QStringLiteral("Theme Manage")));
    m_makePreviewAction->setText(translate(QStringLiteral("Make Preview Image")));
    m_deleteAction->setText(translate(QStringLiteral("Delete Theme")));
    m_newThemeAction->setText(translate(QStringLiteral("New Theme")));
    m_packAction->setText(translate(QStringLiteral("Pack the Theme")));
    // The dots are added after translation, so a translated text that had its own would show them
    // twice.
    m_duplicateAction->setText(translate(QStringLiteral("Duplicate Theme"))
                               + QStringLiteral("..."));
    m_renameAction->setText(translate(QStringLiteral("Rename Theme")) + QStringLiteral("..."));
    m_installAction->setText(translate(QStringLiteral("Install Theme")) + QStringLiteral("..."));
    m_openFolderAction->setText(translate(QStringLiteral("Open Themes Folder")));
}

// A spontaneous show comes from the window system, such as restoring a minimised window, and keeps
// the position the user gave it. The list is filled again in either case.
void ThemeManagerWindow::showEvent(QShowEvent *event)
{
    // Opened from hidden: beside the band, whichever theme it now shows.
    if (!event->spontaneous())
        placeClearOfOverlay(this, overlayWindow ? overlayWindow() : nullptr);
    HudWindow::showEvent(event);
    // Arrows and Enter work on the tiles only while the list has the focus.
    m_tiles->setFocus();
    // After what is pending, so the window is drawn before the pictures load.
    QTimer::singleShot(0, this, &ThemeManagerWindow::fillThemeList);
}

void ThemeManagerWindow::fillThemeList()
{
    // Keeps the emptied list and the tiles added one by one from being painted until all is in
    // place.
    m_tiles->setUpdatesEnabled(false);
    m_tiles->clear();
    // Both tags name tiles that are gone now. A release after this is no click, and the menu's
    // commands need a new right click.
    m_pressedTag.clear();
    m_menuTag.clear();
    for (const QString &name : listThemes(applicationFolders().themesFolder))
        addTile(name)->setData(Qt::DecorationRole, tilePicture(name));
    markCurrentTile();
    m_tiles->setUpdatesEnabled(true);
}

void ThemeManagerWindow::markCurrentTile()
{
    // Trimmed and without regard to case, so a stored "aurora " still marks the tile "Aurora".
    // With no match, no tile carries the mark.
    const QString current = m_settings.themeName().trimmed();
    for (int i = 0; i < m_tiles->count(); ++i) {
        QListWidgetItem *tile = m_tiles->item(i);
        const bool isCurrent
            = tile->data(TagRole).toString().trimmed().compare(current, Qt::CaseInsensitive) == 0;
        // Set on every tile, false included, so the mark leaves the previous theme. Making the
        // tile current also selects it, so the arrow keys start from there.
        tile->setData(CurrentRole, isCurrent);
        if (isCurrent)
            m_tiles->setCurrentItem(tile);
    }
}

QListWidgetItem *ThemeManagerWindow::addTile(const QString &name)
{
    // Giving the list as parent appends the tile and hands over ownership: clear() deletes it, so
    // no pointer to a tile may be kept across fillThemeList.
    auto *tile = new QListWidgetItem(name, m_tiles);
    tile->setData(TagRole, name);
    tile->setToolTip(name);
    return tile;
}

QString ThemeManagerWindow::selectedName() const
{
    const QList<QListWidgetItem *> selected = m_tiles->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->data(TagRole).toString().trimmed();
}

// Empty when the last right click hit no tile; the commands that change a theme then return at
// once.
QString ThemeManagerWindow::menuTargetName() const
{
    return m_menuTag.trimmed();
}

bool ThemeManagerWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Enter uses the same path as a click and acts on the selection the arrows have moved.
    if (watched == m_tiles && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            onTileClicked();
            return true;
        }
    }
    if (watched != m_tiles->viewport())
        return HudWindow::eventFilter(watched, event);
    // Qt sends the second press of a quick pair as a double click. Handling it as a press lets its
    // release count as a click too.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        QListWidgetItem *tile = m_tiles->itemAt(mouse->position().toPoint());
        onTilePressed(tile, mouse->button());
        // Only a left press on a tile is remembered; a null string means there is none, which the
        // release tests with isNull.
        m_pressedTag = mouse->button() == Qt::LeftButton && tile ? tile->data(TagRole).toString()
                                                                 : QString();
        return true; // the tiles neither drag nor start a rubber band
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        QListWidgetItem *tile = m_tiles->itemAt(mouse->position().toPoint());
        // Press and release must meet on the same tile: pressing A and letting go over B selects A
        // but loads nothing.
        const bool click = mouse->button() == Qt::LeftButton && tile && !m_pressedTag.isNull()
            && tile->data(TagRole).toString() == m_pressedTag;
        // Cleared whether or not it was a click, so one press gives at most one.
        m_pressedTag.clear();
        if (click)
            onTileClicked();
        return true;
    }
    return HudWindow::eventFilter(watched, event);
}

void ThemeManagerWindow::onTilePressed(QListWidgetItem *tile, Qt::MouseButton button)
{
    // A right click chooses the tile the menu acts on, and leaves the
    // selection with the theme shown: only a left click changes the theme.
    if (button == Qt::RightButton) {
        m_menuTag = tile ? tile->data(TagRole).toString() : QString();
        return;
    }
    // The press already moves the selection; the theme loads only at the release. A press on empty
    // space keeps the selection.
    if (tile)
        m_tiles->setCurrentItem(tile);
}

void ThemeManagerWindow::onTileClicked()
{
    // mayChangeShownTheme is tested last, so it is called only when another theme would really be
    // loaded.
    const QString name = selectedName();
    OverlayWindow *overlay = overlayWindow ? overlayWindow() : nullptr;
    if (name.isEmpty() || name == m_settings.themeName() || !overlay || !mayChangeShownTheme())
        return;
    overlay->loadTheme(name, true);
}

void ThemeManagerWindow::showTileMenu()
{
    // With no tile under the menu the item keeps its last visibility.
    if (!menuTargetName().isEmpty())
        m_makePreviewAction->setVisible(menuTargetName() == m_settings.themeName());
    // Deleting needs no such line, as deleteTheme returns on an empty target.
    m_duplicateAction->setEnabled(!menuTargetName().isEmpty());
    m_renameAction->setEnabled(!menuTargetName().isEmpty());
}

// Returns nothing on Cancel but an empty string when an empty field is accepted, so callers must
// check for both. The text is not trimmed.
std::optional<QString> ThemeManagerWindow::askThemeName(const QString &proposed)
{
    QInputDialog dialog(this);
    dialog.setStyleSheet(dialogStyleSheet());
    dialog.setWindowTitle(ProductDisplayName);
    dialog.setLabelText(translate(QStringLiteral("Theme Name")));
    dialog.setTextValue(proposed);
    // The dialog sizes itself to its layout: widen the field for longer names.
    if (auto *edit = dialog.findChild<QLineEdit *>())
        edit->setMinimumWidth(300);
    // Cancel is a refusal: nothing is made.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

void ThemeManagerWindow::newTheme()
{
    const std::optional<QString> answer = askThemeName(translate(QStringLiteral("NewTheme")));
    if (!answer)
        return;
    const QString &name = *answer;
    const NewThemeOutcome outcome = createThemeFromTemplate(
        name, applicationFolders().resFolder + QStringLiteral("Template"));
    // Only Created passes the switch, so the code below can rely on the new folder.
    switch (outcome.result) {
    case NewThemeResult::NoName:
        return;
    case NewThemeResult::Exists:
        showNotice(themeExistsMessage());
        return;
    case NewThemeResult::CreateFailed:
        showNotice(createFolderFailedMessage(outcome.folder, outcome.error));
        return;
    case NewThemeResult::Created:
        break;
    }
    OverlayWindow *overlay = overlayWindow ? overlayWindow() : nullptr;
    // Refusing the switch does not undo the creation: the theme stays and appears in the list.
    if (name != m_settings.themeName() && overlay && mayChangeShownTheme())
        overlay->loadTheme(name, true);
    fillThemeList();
}

void ThemeManagerWindow::deleteTheme()
{
    const QString name = menuTargetName();
    if (name.isEmpty())
        return;
    if (showMessageBox(deleteThemeQuestion(name), mbCautiousConfirm) != mrOk)
        return;
    // The theme in use gives way first, and the choice is stored: otherwise
    // its look would stay on screen and every start would look for it.
    const QString current = m_settings.themeName();
    OverlayWindow *overlay = overlayWindow ? overlayWindow() : nullptr;
    // True only with an overlay, so a replacement name below also means that the pointer can be
    // used.
    const bool inUse = overlay && name.compare(current.trimmed(), Qt::CaseInsensitive) == 0;
    if (inUse && !mayChangeShownTheme())
        return;
    // The folder is listed before the move, so the list still contains the theme being deleted.
    // The result stays empty when the theme is not in use.
    const QString instead = inUse
        ? themeShownAfterDeleting(name, listThemes(applicationFolders().themesFolder))
        : QString();
    // Loading stores the new name in the settings; the old one was copied above so that it can be
    // loaded again if the move fails.
    if (!instead.isEmpty())
        overlay->loadTheme(instead, true);
    // A theme that could not be moved keeps its tile, and stays in use.
    if (!moveThemeToBackup(name) && !instead.isEmpty())
        overlay->loadTheme(current, true);
    fillThemeList();
}

void ThemeManagerWindow::duplicateTheme()
{
    const QString from = menuTargetName();
    if (from.isEmpty())
        return;
    const std::optional<QString> to = askThemeName(freeCopyName(from));
    if (!to || to->trimmed().isEmpty())
        return;
    // The leading :: picks the free function; without it the name would find this member, which
    // takes no arguments. The list is refilled after a failure too.
    if (const ThemeCopyResult result = ::duplicateTheme(from, *to); result != ThemeCopyResult::Done)
        showNotice(themeCopyFailedMessage(result, *to));
    fillThemeList();
}

void ThemeManagerWindow::renameTheme()
{
    const QString from = menuTargetName();
    if (from.isEmpty())
        return;
    const std::optional<QString> to = askThemeName(from);
    // The comparison is exact, so changing only the case, "aurora" to "Aurora", goes on as a
    // rename.
    if (!to || to->trimmed().isEmpty() || *to == from)
        return;
    // Decided before the rename, while the settings and the folder still agree on the old name.
    // The consent is also asked for before anything on disk changes.
    const bool inUse = from.compare(m_settings.themeName().trimmed(), Qt::CaseInsensitive) == 0;
    if (inUse && !mayChangeShownTheme())
        return;
    // On failure the old theme stays loaded under its old name and the tiles are left as they are.
    if (const ThemeCopyResult result = ::renameTheme(from, *to); result != ThemeCopyResult::Done) {
        showNotice(themeCopyFailedMessage(result, *to));
        return;
    }
    // The theme in use goes on under its new name, which is stored.
    OverlayWindow *overlay = overlayWindow ? overlayWindow() : nullptr;
    if (inUse && overlay)
        overlay->loadTheme(*to, true);
    fillThemeList();
}

void ThemeManagerWindow::installTheme()
{
    const QString package = QFileDialog::getOpenFileName(
        this, translate(QStringLiteral("Install Theme")), QDir::homePath(),
        translate(QStringLiteral("Sonalume theme package")) + QStringLiteral(" (*.snp)"));
    if (package.isEmpty() || !mayChangeShownTheme()) // the package's theme is shown next
        return;
    // An empty name means that nothing was installed; the shown theme and the list then stay as
    // they are.
    const QString name = installThemePackage(package, m_settings);
    if (name.isEmpty())
        return;
    if (OverlayWindow *overlay = overlayWindow ? overlayWindow() : nullptr)
        overlay->loadTheme(name, false); // stored already
    fillThemeList();
    // Sent last and only after success, when the new theme already has its tile.
    Q_EMIT themeInstalled(name);
}

void ThemeManagerWindow::openThemesFolder()
{
    m_desktopShell.openFolder(applicationFolders().themesFolder);
}

bool writeCurrentThemePreview(const Settings &settings, OverlayWindow &overlay, DesktopShell &shell)
{
    PreviewSource source;
    // Without a monitor the source keeps its default geometry.
    if (QScreen *monitor = currentMonitor(settings))
        source.monitor = monitor->geometry();
    source.wallpaperPath = shell.wallpaperPath();
    source.overlayFrame = overlay.scene().image();
    // In desktop coordinates like the monitor's geometry, so the two can be compared: an overlay
    // at x 2020 on a monitor starting at 1920 lies 100 pixels in.
    source.overlayTopLeft = overlay.geometry().topLeft();
    // The file name is the one tilePicture reads, so the next fill shows the new picture.
    return writePreviewImage(source, settings.themeFolder() + PreviewFileName);
}

// Works on the theme shown, not on the menu's target, because the picture comes from the live
// overlay. That is why showTileMenu hides the item for other themes.
void ThemeManagerWindow::makePreviewImage()
{
    OverlayWindow *overlay = overlayWindow ? overlayWindow() : nullptr;
    if (!overlay)
        return;
    // Silent either way; the list shows what is on disk now.
    writeCurrentThemePreview(m_settings, *overlay, m_desktopShell);
    fillThemeList();
}

// Packing leaves the list of themes unchanged, so the tiles are not rebuilt.
void ThemeManagerWindow::packTheme()
{
    const PackOutcome outcome = ::packTheme(menuTargetName());
    switch (outcome.result) {
    case PackResult::NoTheme:
        return;
    case PackResult::ThemeFolderMissing:
        showNotice(themeFolderMissingMessage(outcome.themeFolder));
        return;
    case PackResult::Written:
    case PackResult::WriteFailed: // the folder is shown all the same
        // Sent on failure too; the second argument tells the receiver whether the package was
        // written.
        Q_EMIT themePacked(outcome.packagePath, outcome.result == PackResult::Written);
        m_desktopShell.showFileInFolder(outcome.packagePath);
        return;
    }
}
