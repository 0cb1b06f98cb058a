#pragma once
// The overlay: a borderless, always-on-top, click-through, per-pixel
// transparent window over a band of one monitor that shows the spectrum.
#include "platform/OverlaySurface.h"
#include "spectrum/WispMain.h"
#include "spectrum/WsSpect.h"
#include "themes/ThemeReader.h"
#include "themes/ThemeXml.h"

#include <QImage>
#include <QWidget>

#include <memory>

class TFrmSnvSpect : public QWidget, public TvxLayerTarget {
    Q_OBJECT
public:
    // Where the frames appear: by default the session's own kind of surface.
    explicit TFrmSnvSpect(const OverlaySurfaceFactory &surfaceFactory = CreateSystemOverlaySurface);
    ~TFrmSnvSpect() override;

    void LoadTheme(const QString &themeName, bool remember);
    // False when the file could not be replaced; the old file then stays whole.
    bool SaveThemeFile();
    void PlaceWindow();
    void AssertOverlayStyle();

    TwsSpect &Spectrum() { return spectrum; }
    ThemeDocument &Theme() { return themeDocument; }
    pugi::xml_node SpectrumElement() const { return spectrumElement; }
    TWispMain &Scene() { return wsmain; }

    int AlignPercent = 100;
    int AlignStyle = 0;
    bool ExcludeTaskBarArea = true;

    void PushLayer(const QImage &image, QPoint offset, quint8 constantAlpha) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;  // FormCloseQuery: the user cannot close it
    void showEvent(QShowEvent *event) override;    // FormShow
    void hideEvent(QHideEvent *event) override;

private:
    void SurfaceSizeChosen(QSize size);

    TWispMain wsmain;
    TwsSpect spectrum;
    ThemeDocument themeDocument;
    pugi::xml_node spectrumElement;
    std::unique_ptr<OverlaySurface> surface;
};
