#include "spectrum/FrmSnvSpect.h"

#include "app/ApplicationFolders.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/ReleaseFreeMemory.h"
#include "app/SettingsStore.h"
#include "settings/MonitorChoice.h"
#include "spectrum/CompositorWatch.h"
#include "spectrum/OverlayPlacement.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>

TFrmSnvSpect::TFrmSnvSpect()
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

    compositor = new CompositorWatch(this);
    connect(compositor, &CompositorWatch::compositingChanged, this, [this] { UpdateShape(); });

    spectrum.SetParent(&wsmain.Root());
    spectrum.SetAlign(vaClient);
    wsmain.SetLayerTarget(this);  // pushes at once
}

TFrmSnvSpect::~TFrmSnvSpect()
{
    wsmain.SetLayerTarget(nullptr);
    spectrum.SetParent(nullptr);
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
    CurrentThemeFile = CurrentThemeFolder + QStringLiteral("theme.snt");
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
    move(bounds.topLeft());
    // The scene keeps its 32 x 32 minimum; the pushed image then sets the size.
    wsmain.SetBounds(QRect(QPoint(0, 0), bounds.size()));
    resize(wsmain.Bounds().size());
}

void TFrmSnvSpect::AssertOverlayStyle()
{
    if (QWindow *window = windowHandle())
        window->setFlag(Qt::WindowTransparentForInput, true);
    raise();
}

void TFrmSnvSpect::PushLayer(const QImage &image, QPoint offset, quint8 constantAlpha)
{
    Q_UNUSED(offset);
    if (size() != image.size())
        resize(image.size());
    const qreal opacity = constantAlpha / 255.0;
    if (!qFuzzyCompare(windowOpacity(), opacity))
        setWindowOpacity(opacity);
    if (!compositor->IsCompositing())
        UpdateShape();
    update();
}

void TFrmSnvSpect::UpdateShape()
{
    if (compositor->IsCompositing()) {
        clearMask();
        return;
    }
    // Without a compositor clear pixels would be black: show only what was drawn.
    const QImage &frame = wsmain.Image();
    if (frame.isNull())
        return;
    setMask(QBitmap::fromImage(frame.createAlphaMask(Qt::MonoOnly | Qt::ThresholdAlphaDither)));
    // Each frame's mask and region come in other sizes, which leaves the heap
    // fragmented: without this the resident size crept up by megabytes a minute.
    if (!sinceMemoryRelease.isValid() || sinceMemoryRelease.hasExpired(10'000)) {
        ReleaseFreeMemory();
        sinceMemoryRelease.start();
    }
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
    AssertOverlayStyle();
}
