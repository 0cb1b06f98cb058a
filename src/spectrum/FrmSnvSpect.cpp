#include "spectrum/FrmSnvSpect.h"

#include "app/ApplicationFolders.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/SettingsStore.h"
#include "settings/MonitorChoice.h"
#include "spectrum/OverlayPlacement.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>

TFrmSnvSpect::TFrmSnvSpect(const OverlaySurfaceFactory &surfaceFactory)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool
                           | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus
                           // A frame from the window manager would take the clicks and
                           // bring back a taskbar entry at every show.
                           | Qt::X11BypassWindowManagerHint)
{
    setObjectName(QStringLiteral("FrmSnvSpect"));
    setWindowTitle(QStringLiteral("Sonalume Spectrum"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);  // sound starting must not steal the user's focus
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(0, 0, 1, 1);

    // A removed monitor may have held the overlay: place it again, after Qt
    // has moved the window to a monitor that remains.
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &TFrmSnvSpect::PlaceWindow,
            Qt::QueuedConnection);

    surface = surfaceFactory(this);
    // A surface of its own (a layer surface): this widget keeps the overlay's
    // state, geometry and visibility for the rest of the program, unmapped.
    if (!surface->usesWidgetWindow())
        setAttribute(Qt::WA_DontShowOnScreen);
    surface->onSizeChosen = [this](QSize size) { SurfaceSizeChosen(size); };

    spectrum.SetParent(&wsmain.Root());
    spectrum.SetAlign(vaClient);
    wsmain.SetLayerTarget(this);  // pushes at once
}

TFrmSnvSpect::~TFrmSnvSpect()
{
    wsmain.SetLayerTarget(nullptr);
    spectrum.SetParent(nullptr);
    surface.reset();  // before the widget it may point at
}

void TFrmSnvSpect::LoadTheme(const QString &themeName, bool remember)
{
    CurrentThemeName = themeName;
    if (remember) {
        // Stored before the theme is examined: a theme that fails is still the choice.
        WriteIniString(SettingKey::Root, SettingKey::ThemeName, themeName, QString(), false);
        FlushSettingsFile();
    }
    CurrentThemeFolder = WithTrailingSlash(Folders.ThemesFolder + themeName);
    CurrentThemeFile = CurrentThemeFolder + ThemeFileName;
    spectrumElement = {};

    if (!QFileInfo(CurrentThemeFile).isFile()) {
        ShowNotice(QStringLiteral("xul file not found: ") + CurrentThemeFile);
        return;
    }
    switch (themeDocument.Load(CurrentThemeFile)) {
    case ThemeParseResult::Unreadable:
        ShowNotice(QStringLiteral("xml parse faild:") + CurrentThemeFile);
        return;
    case ThemeParseResult::NoRoot:
        ShowNotice(QStringLiteral("xul root is null"));
        return;
    case ThemeParseResult::NoSpectrum:
        ShowNotice(QStringLiteral("Invalide XML,Can not find spectrum node"));
        return;
    case ThemeParseResult::Ok:
        break;
    }
    spectrumElement = themeDocument.SpectrumElement();
    const OverlayPlacement placement = ReadPlacementAttributes(spectrumElement);
    AlignStyle = placement.alignStyle;
    AlignPercent = placement.alignPercent;
    ExcludeTaskBarArea = placement.excludeTaskBarArea;
    PlaceWindow();
    ReadSpectrumAttributes(spectrumElement, spectrum, CurrentThemeFolder);
    spectrum.SetAlign(vaClient);
    spectrum.Repaint();
    AssertOverlayStyle();
}

bool TFrmSnvSpect::SaveThemeFile()
{
    return themeDocument.Save(CurrentThemeFile);
}

void TFrmSnvSpect::PlaceWindow()
{
    QScreen *monitor = CurrentMonitor();
    if (!monitor)
        return;
    const QRect area = ExcludeTaskBarArea ? monitor->availableGeometry() : monitor->geometry();
    const QRect bounds = OverlayBounds(area, AlignStyle, AlignPercent);
    surface->place({monitor->geometry(), area, bounds, AlignStyle, ExcludeTaskBarArea});
    move(bounds.topLeft());
    // The scene keeps its 32 x 32 minimum; the pushed image then sets the size.
    wsmain.SetBounds(QRect(QPoint(0, 0), bounds.size()));
    resize(wsmain.Bounds().size());
}

void TFrmSnvSpect::SurfaceSizeChosen(QSize size)
{
    // The desktop stretched the band between two edges (clear of its panels):
    // draw at the size it shows.
    wsmain.SetBounds(QRect(QPoint(0, 0), size));
    resize(wsmain.Bounds().size());
}

void TFrmSnvSpect::AssertOverlayStyle()
{
    surface->raise();
}

void TFrmSnvSpect::PushLayer(const QImage &image, QPoint offset, quint8 constantAlpha)
{
    Q_UNUSED(offset);
    if (size() != image.size())
        resize(image.size());
    surface->present(image, constantAlpha);
}

void TFrmSnvSpect::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QImage &frame = wsmain.Image();
    for (const QRect &rect : event->region())
        painter.drawImage(rect, frame, rect);
}

void TFrmSnvSpect::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

void TFrmSnvSpect::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    surface->setShown(true);
    AssertOverlayStyle();
}

void TFrmSnvSpect::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    surface->setShown(false);
}
