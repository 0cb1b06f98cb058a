// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/themes/ThemeDesignerWindow.h"

#include "core/art/HudPalette.h"
#include "core/scene/HatchTiles.h"
#include "core/spectrum/ColorText.h"
#include "core/themes/DesignerColors.h"
#include "core/themes/ThemeAttributes.h"
#include "core/themes/ThemeReader.h"
#include "core/themes/ThemeXml.h"
#include "foundation/Logging.h"
#include "foundation/Settings.h"
#include "foundation/SettingsStore.h"
#include "foundation/Translation.h"
#include "platform/ToolWindowHints.h"
#include "ui/spectrum/OverlayWindow.h"
#include "ui/themes/DesignerControls.h"
#include "ui/widgets/HudWindow.h"
#include "ui/widgets/MessageBoxes.h"
#include "ui/widgets/TranslatedTexts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <initializer_list>

namespace {

using namespace ThemeAttrs;

constexpr int LabelColumnWidth = 165;

const char *const StyleTexts[] = {
    "HorzLine Up",
    "HorzLine Down",
    "HorzLine Right",
    "HorzLine Left",
    "RingLine Out",
    "RingLine In",
    "RingLine with Dot Out",
    "RingLine with Dot In",
    "HorzLine In, Up and Down",
    "HorzLine In, Left and Right",
};
const char *const PlacementTexts[] = {
    "Full Screen",  "Screen Bottom", "Screen Top",         "Screen Left",
    "Screen Right", "Screen Center", "Screen Horz Center", "Screen Vert Center",
};
// Numbered as the hatch styles of theme files; shown untranslated.
const char *const HatchNames[HatchStyleCount] = {
    "Horizontal",
    "Vertical",
    "ForwardDiagonal",
    "BackwardDiagonal",
    "Cross",
    "DiagonalCross",
    "05Percent",
    "10Percent",
    "20Percent",
    "25Percent",
    "30Percent",
    "40Percent",
    "50Percent",
    "60Percent",
    "70Percent",
    "75Percent",
    "80Percent",
    "90Percent",
    "LightDownwardDiagonal",
    "LightUpwardDiagonal",
    "DarkDownwardDiagonal",
    "DarkUpwardDiagonal",
    "WideDownwardDiagonal",
    "WideUpwardDiagonal",
    "LightVertical",
    "LightHorizontal",
    "NarrowVertical",
    "NarrowHorizontal",
    "DarkVertical",
    "DarkHorizontal",
    "DashedDownwardDiagonal",
    "DashedUpwardDiagonal",
    "DashedHorizontal",
    "DashedVertical",
    "SmallConfetti",
    "LargeConfetti",
    "ZigZag",
    "Wave",
    "DiagonalBrick",
    "HorizontalBrick",
    "Weave",
    "Plaid",
    "Divot",
    "DottedGrid",
    "DottedDiamond",
    "Shingle",
    "Trellis",
    "Sphere",
    "SmallGrid",
    "SmallCheckerBoard",
    "LargeCheckerBoard",
    "OutlinedDiamond",
    "SolidDiamond",
};

// The fill pages in order, and the pen fill kind each stands for.
constexpr FillKind FillPageKinds[]
    = {FillKind::None, FillKind::Solid, FillKind::Gradient, FillKind::Pattern};

int fillPageOfKind(FillKind kind)
{
    for (int page = 0; page < 4; ++page)
        if (FillPageKinds[page] == kind)
            return page;
    return -1;
}

FillKind fillKindOfPage(int page)
{
    return page >= 0 && page < 4 ? FillPageKinds[page] : FillKind::Solid;
}

QString Tr(const char *text)
{
    return translate(QString::fromUtf8(text));
}

QComboBox *makeList(const char *name, std::initializer_list<const char *> texts)
{
    auto *list = new QComboBox;
    list->setObjectName(QLatin1String(name));
    for (const char *text : texts)
        addTranslatedItem(list, QString::fromUtf8(text));
    return list;
}

QDoubleSpinBox *makeDecimalBox(const char *name)
{
    auto *box = new QDoubleSpinBox;
    box->setObjectName(QLatin1String(name));
    box->setRange(1, 9999);
    box->setDecimals(1);
    box->setFixedWidth(110);
    return box;
}

TrackBarEdit *makeTrackBar(const char *name, int minimum, int maximum,
                           TrackScale scale = TrackScale::Linear)
{
    auto *bar = new TrackBarEdit(minimum, maximum, scale);
    bar->setObjectName(QLatin1String(name));
    return bar;
}

ColorComboBox *makeColorList(const char *name)
{
    auto *list = new ColorComboBox;
    list->setObjectName(QLatin1String(name));
    return list;
}

QIcon hatchIcon(int style)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(26, 30, 44));
    const HatchTile &tile = *hatchTileOf(style);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (tile[y % 8] & (0x80 >> (x % 8)))
                image.setPixel(x, y, qRgb(223, 230, 245));
    return QIcon(QPixmap::fromImage(image));
}

QGridLayout *makeGrid(QWidget *parent)
{
    auto *grid = new QGridLayout(parent);
    grid->setContentsMargins(14, 12, 14, 12);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(7);
    grid->setColumnMinimumWidth(0, LabelColumnWidth);
    grid->setColumnStretch(1, 1);
    return grid;
}

// A label and its control in the next row; a fixed-width control keeps to the left.
QLabel *addRow(QGridLayout *grid, const char *key, QWidget *control,
               const QString &suffix = QString())
{
    const int row = grid->rowCount();
    auto *label = new QLabel;
    setTranslatedText(label, QString::fromUtf8(key), suffix);
    label->setBuddy(control);
    grid->addWidget(label, row, 0);
    grid->addWidget(
        control, row, 1,
        Qt::AlignVCenter
            | (control->maximumWidth() < QWIDGETSIZE_MAX ? Qt::AlignLeft : Qt::Alignment()));
    return label;
}

// Hidden rows keep their place, so the rows below do not jump.
void keepPlaceWhenHidden(QWidget *widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

// The colour the line pen shows now, by its fill kind.
Argb shownLineColor(const Stroke &pen)
{
    switch (pen.style()) {
    case FillKind::Gradient:
        return pen.gradient().startColor();
    case FillKind::Pattern:
        return pen.patternColor();
    default:
        return pen.solidColor();
    }
}

// A switch to a fill kind whose colours the theme never set starts from the
// colour shown now, so the bars keep their colour instead of the kind's
// default green. Colours the theme sets are kept as they are.
void carryLineColor(Stroke &pen, FillKind kind, pugi::xml_node element)
{
    const auto unset
        = [element](const ThemeField &field) { return !findAttr(element, field.name()); };
    if (kind == pen.style() || pen.style() == FillKind::None)
        return;
    const Argb color = shownLineColor(pen);
    if (kind == FillKind::Solid && unset({LinePen, PenColor})) {
        pen.setSolidColor(color);
        writeThemeText(element, {LinePen, PenColor}, colorToList(color));
    } else if (kind == FillKind::Pattern && unset({LinePen, PenPatternColor})) {
        pen.setPatternColor(color);
        writeThemeText(element, {LinePen, PenPatternColor}, colorToList(color));
    } else if (kind == FillKind::Gradient && unset({LinePen, PenGradientStartColor})
               && unset({LinePen, PenGradientStopColor})) {
        // Like the default gradient: the colour fading out along the direction.
        Gradient &gradient = pen.gradient();
        gradient.setStartColor(color);
        gradient.setStopColor(color & 0x00FFFFFFu);
        writeThemeText(element, {LinePen, PenGradientStartColor},
                       colorToList(gradient.startColor()));
        writeThemeText(element, {LinePen, PenGradientStopColor}, colorToList(gradient.stopColor()));
    }
}

void showColor(ColorComboBox *list, TrackBarEdit *alpha, Argb color)
{
    list->setColor(color & 0x00FFFFFFu);
    alpha->setValue(percentFromAlpha(int(color >> 24))); // the slider raises 0 to its minimum
}

QString designerStyleSheet()
{
    return withHudAccent(QStringLiteral(R"(
#ThemeDesignerWindow { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #242a3c, stop:1 #141622); }
QTabWidget#pageTabs > QTabBar::tab { width: 120px; height: 23px; padding: 0px; border-bottom: 2px solid transparent; }
QTabWidget#pageTabs > QTabBar::tab:selected { color: #ffffff; border-bottom-color: @accent; }
QTabWidget#pageTabs > QTabBar::tab:hover { color: #ffffff; }
QTabWidget#fillTabs::pane { border: none; background: transparent; top: 0px; }
QTabWidget#fillTabs > QTabBar::tab { background: #2a3250; border: 1px solid #3e4a70; border-radius: 5px; padding: 4px 12px; margin: 10px 6px 0px 0px; color: #cfd7ea; }
QTabWidget#fillTabs > QTabBar::tab:selected { background: @selection; border-color: @accent; color: #ffffff; }
QTabWidget#fillTabs > QTabBar::tab:hover { border-color: @accent; }
QGroupBox { border: 1px solid #323a55; border-radius: 6px; margin-top: 12px; padding-top: 4px; }
QGroupBox::title { subcontrol-origin: margin; left: 12px; padding: 0px 4px; color: #9aa5c2; }
QSlider::handle:horizontal:hover { background: @accent; }
QAbstractSpinBox::up-button, QAbstractSpinBox::down-button { subcontrol-origin: border; width: 18px; border: none; background: transparent; }
QAbstractSpinBox::up-button { subcontrol-position: top right; }
QAbstractSpinBox::down-button { subcontrol-position: bottom right; }
QAbstractSpinBox::up-button:hover, QAbstractSpinBox::down-button:hover { background: #2a3250; }
QAbstractSpinBox::up-arrow { image: url(:/designer/images/spin-up.png); width: 10px; height: 6px; }
QAbstractSpinBox::down-arrow { image: url(:/designer/images/spin-down.png); width: 10px; height: 6px; }
QPushButton { min-width: 72px; }
QPushButton#saveButton { background: @selection; border-color: @accent; color: #ffffff; }
QPushButton#saveButton:hover { background: #22658f; }
)"));
}

} // namespace

// The resources live in a static library: nothing else would pull them in.
static void initDesignerResources()
{
    Q_INIT_RESOURCE(Designer);
}

ThemeDesignerWindow::ThemeDesignerWindow(OverlayWindow *overlay, ToolWindowHints &toolWindowHints)
    // A tool window of its own: no owner, no taskbar button, only the close box.
    : QWidget(nullptr,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_overlay(overlay)
{
    initDesignerResources();
    setObjectName(QStringLiteral("ThemeDesignerWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    setFixedSize(ClientWidth, ClientHeight);
    setStyleSheet(designerStyleSheet());
    createPages();
    connectHandlers();
    m_styleCombo->setFocus(); // the first control takes the keyboard when the window opens
    showTitle();
    // An open designer follows a language change and names the theme it edits.
    connect(&Settings::instance(), &Settings::changed, this, [this](Setting key) {
        if (key == Setting::Language)
            retranslateChildren(this);
        if (key == Setting::Language || key == Setting::ThemeName)
            showTitle();
    });

    centerOnScreenUnderPointer(this); // fixed at ClientWidth x ClientHeight above
    toolWindowHints.apply(this);
}

void ThemeDesignerWindow::showTitle()
{
    setWindowTitle(Tr("Designer") + QStringLiteral(" — ") + Settings::instance().themeName());
}

ThemeDesignerWindow::~ThemeDesignerWindow()
{
    DesignerOpen = false;
}

void ThemeDesignerWindow::createPages()
{
    m_pageTabs = new QTabWidget;
    m_pageTabs->setObjectName(QStringLiteral("pageTabs"));
    addTranslatedTab(m_pageTabs, createSpectrumPage(), QStringLiteral("Spectrum"));
    addTranslatedTab(m_pageTabs, createFillPage(), QStringLiteral("Fill Color"));
    addTranslatedTab(m_pageTabs, createTopBlockPage(), QStringLiteral("Top Block"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pageTabs, 1);
    layout->addWidget(createBottomStrip());
}

QWidget *ThemeDesignerWindow::createSpectrumPage()
{
    auto *page = new QWidget;
    auto *grid = makeGrid(page);
    grid->setContentsMargins(14, 12, 14, 8);

    m_styleCombo = new QComboBox;
    m_styleCombo->setObjectName(QStringLiteral("styleCombo"));
    for (const char *text : StyleTexts)
        addTranslatedItem(m_styleCombo, QString::fromUtf8(text));
    addRow(grid, "Style", m_styleCombo);
    m_sizeCombo = new QComboBox;
    m_sizeCombo->setObjectName(QStringLiteral("sizeCombo"));
    for (const char *text : PlacementTexts)
        addTranslatedItem(m_sizeCombo, QString::fromUtf8(text));
    addRow(grid, "Size", m_sizeCombo);
    m_bandPercentSlider = makeTrackBar("bandPercentSlider", 0, 100);
    m_bandPercentLabel = addRow(grid, "Size Percent", m_bandPercentSlider, QStringLiteral("(%)"));
    keepPlaceWhenHidden(m_bandPercentSlider);
    keepPlaceWhenHidden(m_bandPercentLabel);
    m_keepClearOfPanelsCheck = withTranslatedText(new QCheckBox, "Exclude the taskBar area");
    m_keepClearOfPanelsCheck->setObjectName(QStringLiteral("keepClearOfPanelsCheck"));
    grid->addWidget(m_keepClearOfPanelsCheck, grid->rowCount(), 0, 1, 2);

    m_itemGroup = withTranslatedText(new QGroupBox, "Line");
    m_itemGroup->setObjectName(QStringLiteral("itemGroup"));
    auto *line = makeGrid(m_itemGroup);
    line->setColumnMinimumWidth(0, LabelColumnWidth - 11); // the frame's inset: columns line up
    line->setContentsMargins(10, 10, 10, 8);
    m_lineWidthSpin = makeDecimalBox("lineWidthSpin");
    addRow(line, "Line Size", m_lineWidthSpin);
    m_dashCombo = makeList("dashCombo", {"Solid", "Dash", "Dot", "DashDot", "DashDotDot"});
    addRow(line, "Line Style", m_dashCombo);
    m_itemCountSlider = makeTrackBar("itemCountSlider", 2, 4000, TrackScale::Logarithmic);
    addRow(line, "Line Count", m_itemCountSlider);
    m_itemHeightSlider = makeTrackBar("itemHeightSlider", 0, 100);
    addRow(line, "Line Length Percent", m_itemHeightSlider, QStringLiteral("(%)"));
    m_capCombo = makeList("capCombo", {"Flat", "Round"});
    addRow(line, "Line Endpoint", m_capCombo);
    m_joinCombo = makeList("joinCombo", {"Miter", "Round", "Bevel"});
    addRow(line, "Line Join", m_joinCombo);
    m_dotSizeSpin = makeDecimalBox("dotSizeSpin");
    m_dotSizeLabel = addRow(line, "Dot Size", m_dotSizeSpin);
    m_dotSizeLabel->setObjectName(QStringLiteral("dotSizeLabel"));
    m_dotColorCombo = makeColorList("dotColorCombo");
    m_dotColorLabel = addRow(line, "Dot Color", m_dotColorCombo);
    m_dotColorLabel->setObjectName(QStringLiteral("dotColorLabel"));
    for (QWidget *widget :
         {static_cast<QWidget *>(m_dotSizeSpin), static_cast<QWidget *>(m_dotSizeLabel),
          static_cast<QWidget *>(m_dotColorCombo), static_cast<QWidget *>(m_dotColorLabel)})
        keepPlaceWhenHidden(widget);
    showDotSize(false);

    grid->addWidget(m_itemGroup, grid->rowCount(), 0, 1, 2);
    addMotionRows(grid);
    grid->setRowStretch(grid->rowCount(), 1);
    return page;
}

void ThemeDesignerWindow::addMotionRows(QGridLayout *grid)
{
    m_smoothingSlider = makeTrackBar("smoothingSlider", 0, 100);
    addRow(grid, "Rise Smoothing", m_smoothingSlider, QStringLiteral("(%)"));
    m_gravitySlider = makeTrackBar("gravitySlider", 0, 100);
    addRow(grid, "Fall Gravity", m_gravitySlider, QStringLiteral("(%)"));
    connect(m_smoothingSlider, &TrackBarEdit::valueChanged, this,
            &ThemeDesignerWindow::onSmoothingChanged);
    connect(m_gravitySlider, &TrackBarEdit::valueChanged, this,
            &ThemeDesignerWindow::onGravityChanged);
}

QWidget *ThemeDesignerWindow::createFillPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(14, 4, 14, 8);
    m_fillTabs = new QTabWidget;
    m_fillTabs->setObjectName(QStringLiteral("fillTabs"));
    layout->addWidget(m_fillTabs);

    addTranslatedTab(m_fillTabs, new QWidget, QStringLiteral("None"));

    auto *solid = new QWidget;
    auto *solidGrid = makeGrid(solid);
    solidGrid->setContentsMargins(0, 14, 0, 0);
    m_solidColorCombo = makeColorList("solidColorCombo");
    addRow(solidGrid, "Color", m_solidColorCombo);
    m_solidAlphaSlider = makeTrackBar("solidAlphaSlider", 1, 100);
    addRow(solidGrid, "Alpha", m_solidAlphaSlider);
    solidGrid->setRowStretch(solidGrid->rowCount(), 1);
    addTranslatedTab(m_fillTabs, solid, QStringLiteral("Solid Color"));

    auto *gradient = new QWidget;
    auto *gradientGrid = makeGrid(gradient);
    gradientGrid->setContentsMargins(0, 14, 0, 0);
    m_gradientStartCombo = makeColorList("gradientStartCombo");
    addRow(gradientGrid, "Start Color", m_gradientStartCombo);
    m_gradientStartAlphaSlider = makeTrackBar("gradientStartAlphaSlider", 1, 100);
    addRow(gradientGrid, "Alpha", m_gradientStartAlphaSlider);
    m_gradientStopCombo = makeColorList("gradientStopCombo");
    addRow(gradientGrid, "End Color", m_gradientStopCombo);
    m_gradientStopAlphaSlider = makeTrackBar("gradientStopAlphaSlider", 1, 100);
    addRow(gradientGrid, "Alpha", m_gradientStopAlphaSlider);
    m_gradientShapeCombo = makeList("gradientShapeCombo", {"Linear Gradient", "Radial Gradient"});
    addRow(gradientGrid, "Style", m_gradientShapeCombo);
    m_gradientDirectionCombo
        = makeList("gradientDirectionCombo",
                   {"Vertical", "Horizontal", "ForwardDiagonal", "BackwardDiagonal"});
    addRow(gradientGrid, "Direction", m_gradientDirectionCombo);
    gradientGrid->setRowStretch(gradientGrid->rowCount(), 1);
    addTranslatedTab(m_fillTabs, gradient, QStringLiteral("Gradient Color"));

    auto *pattern = new QWidget;
    auto *patternGrid = makeGrid(pattern);
    patternGrid->setContentsMargins(0, 14, 0, 0);
    m_patternColorCombo = makeColorList("patternColorCombo");
    addRow(patternGrid, "Color", m_patternColorCombo);
    m_patternAlphaSlider = makeTrackBar("patternAlphaSlider", 1, 100);
    addRow(patternGrid, "Alpha", m_patternAlphaSlider);
    m_patternStyleCombo = new QComboBox;
    m_patternStyleCombo->setObjectName(QStringLiteral("patternStyleCombo"));
    m_patternStyleCombo->setMaxVisibleItems(16);
    for (int style = 0; style < HatchStyleCount; ++style)
        m_patternStyleCombo->addItem(hatchIcon(style), QLatin1String(HatchNames[style]));
    addRow(patternGrid, "Style", m_patternStyleCombo);
    patternGrid->setRowStretch(patternGrid->rowCount(), 1);
    addTranslatedTab(m_fillTabs, pattern, QStringLiteral("Pattern"));
    return page;
}

QWidget *ThemeDesignerWindow::createTopBlockPage()
{
    auto *page = new QWidget;
    auto *grid = makeGrid(page);
    m_peakBlocksCheck = withTranslatedText(new QCheckBox, "Display Top Block");
    m_peakBlocksCheck->setObjectName(QStringLiteral("peakBlocksCheck"));
    grid->addWidget(m_peakBlocksCheck, 0, 0, 1, 2);
    m_blockSizeSpin = makeDecimalBox("blockSizeSpin");
    addRow(grid, "Block Size", m_blockSizeSpin);
    m_blockSpeedSpin = new QSpinBox;
    m_blockSpeedSpin->setObjectName(QStringLiteral("blockSpeedSpin"));
    m_blockSpeedSpin->setRange(1, 9999);
    m_blockSpeedSpin->setFixedWidth(110);
    addRow(grid, "Block Fall Speed", m_blockSpeedSpin);
    m_blockCapCombo = makeList("blockCapCombo", {"Flat", "Round"});
    addRow(grid, "Block Endpoint", m_blockCapCombo);
    m_blockColorCombo = makeColorList("blockColorCombo");
    addRow(grid, "Color", m_blockColorCombo);
    m_blockAlphaSlider = makeTrackBar("blockAlphaSlider", 1, 100);
    addRow(grid, "Alpha", m_blockAlphaSlider);
    grid->setRowStretch(grid->rowCount(), 1);
    return page;
}

QWidget *ThemeDesignerWindow::createBottomStrip()
{
    auto *strip = new QWidget;
    strip->setFixedHeight(48);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addStretch(1);
    m_saveButton = withTranslatedText(new QPushButton, "Save");
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_saveButton->setDefault(true);
    m_closeButton = withTranslatedText(new QPushButton, "Close");
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    row->addWidget(m_saveButton);
    row->addWidget(m_closeButton);
    return strip;
}

void ThemeDesignerWindow::connectHandlers()
{
    using D = ThemeDesignerWindow;
    connect(m_saveButton, &QPushButton::clicked, this, &D::saveAndClose);
    connect(m_closeButton, &QPushButton::clicked, this, &D::closeWithoutSaving);
    connect(m_styleCombo, &QComboBox::currentIndexChanged, this, &D::onStyleChosen);
    connect(m_sizeCombo, &QComboBox::currentIndexChanged, this, &D::onSizeChosen);
    connect(m_bandPercentSlider, &TrackBarEdit::valueChanged, this, &D::onBandPercentChanged);
    connect(m_keepClearOfPanelsCheck, &QCheckBox::toggled, this, &D::onKeepClearOfPanelsToggled);
    connect(m_itemCountSlider, &TrackBarEdit::valueChanged, this, &D::onItemCountChanged);
    connect(m_itemHeightSlider, &TrackBarEdit::valueChanged, this, &D::onItemHeightChanged);
    connect(m_lineWidthSpin, &QDoubleSpinBox::valueChanged, this, &D::onLineWidthChanged);
    connect(m_dotSizeSpin, &QDoubleSpinBox::valueChanged, this, &D::onDotSizeChanged);
    connect(m_peakBlocksCheck, &QCheckBox::toggled, this, &D::onPeakBlocksToggled);
    connect(m_blockSizeSpin, &QDoubleSpinBox::valueChanged, this, &D::onBlockSizeChanged);
    connect(m_blockSpeedSpin, &QSpinBox::valueChanged, this, &D::onBlockSpeedChanged);
    connect(m_fillTabs, &QTabWidget::currentChanged, this, &D::onFillKindChosen);
    connect(m_solidColorCombo, &ColorComboBox::colorChanged, this, &D::onSolidColorChosen);
    connect(m_solidAlphaSlider, &TrackBarEdit::valueChanged, this, &D::onSolidColorChosen);
    connect(m_dotColorCombo, &ColorComboBox::colorChanged, this, &D::onDotColorChosen);
    connect(m_gradientStartCombo, &ColorComboBox::colorChanged, this, &D::onGradientStartChosen);
    connect(m_gradientStartAlphaSlider, &TrackBarEdit::valueChanged, this,
            &D::onGradientStartChosen);
    connect(m_gradientStopCombo, &ColorComboBox::colorChanged, this, &D::onGradientStopChosen);
    connect(m_gradientStopAlphaSlider, &TrackBarEdit::valueChanged, this, &D::onGradientStopChosen);
    connect(m_gradientShapeCombo, &QComboBox::currentIndexChanged, this, &D::onGradientShapeChosen);
    connect(m_gradientDirectionCombo, &QComboBox::currentIndexChanged, this,
            &D::onGradientDirectionChosen);
    connect(m_patternColorCombo, &ColorComboBox::colorChanged, this, &D::onPatternColorChosen);
    connect(m_patternAlphaSlider, &TrackBarEdit::valueChanged, this, &D::onPatternColorChosen);
    connect(m_patternStyleCombo, &QComboBox::currentIndexChanged, this, &D::onPatternStyleChosen);
    connect(m_capCombo, &QComboBox::currentIndexChanged, this, &D::onCapChosen);
    connect(m_joinCombo, &QComboBox::currentIndexChanged, this, &D::onJoinChosen);
    connect(m_dashCombo, &QComboBox::currentIndexChanged, this, &D::onDashChosen);
    connect(m_blockColorCombo, &ColorComboBox::colorChanged, this, &D::onBlockColorChosen);
    connect(m_blockAlphaSlider, &TrackBarEdit::valueChanged, this, &D::onBlockColorChosen);
    connect(m_blockCapCombo, &QComboBox::currentIndexChanged, this, &D::onBlockCapChosen);
}

void ThemeDesignerWindow::showDotSize(bool shown)
{
    m_dotSizeLabel->setVisible(shown);
    m_dotSizeSpin->setVisible(shown);
    m_dotColorLabel->setVisible(shown);
    m_dotColorCombo->setVisible(shown);
}

void ThemeDesignerWindow::showPercent(bool shown)
{
    m_bandPercentLabel->setVisible(shown);
    m_bandPercentSlider->setVisible(shown);
}

void ThemeDesignerWindow::loadDesignerValues()
{
    m_loading = true;
    const auto done = qScopeGuard([this] { m_loading = false; });
    if (!m_overlay || !m_overlay->spectrumElement())
        return;
    SpectrumItem &spectrum = m_overlay->spectrum();

    m_styleCombo->setCurrentIndex(int(spectrum.style()));
    m_sizeCombo->setCurrentIndex(m_overlay->alignStyle);
    showPercent(m_overlay->alignStyle != 0);
    m_bandPercentSlider->setValue(m_overlay->alignPercent);
    m_keepClearOfPanelsCheck->setChecked(m_overlay->excludeTaskBarArea);

    m_itemHeightSlider->setValue(spectrum.itemHeight());
    m_itemCountSlider->setValue(spectrum.itemCount());
    m_smoothingSlider->setValue(spectrum.smoothing());
    m_gravitySlider->setValue(spectrum.gravity());
    m_lineWidthSpin->setValue(spectrum.lineSize());
    m_dotSizeSpin->setValue(spectrum.dotSize());
    showDotSize(spectrumPainterFor(spectrum.style()).endsInDots());

    m_peakBlocksCheck->setChecked(spectrum.isDisplayBlock());
    m_blockSizeSpin->setValue(spectrum.blockSize());
    m_blockSpeedSpin->setValue(spectrum.blockSpeed());

    const Stroke &linePen = spectrum.linePen();
    const Stroke &blockPen = spectrum.blockPen();
    if (const int page = fillPageOfKind(linePen.style()); page >= 0)
        m_fillTabs->setCurrentIndex(page); // a bitmap fill has no page: the page stays
    showLineColors();
    showColor(m_blockColorCombo, m_blockAlphaSlider, blockPen.solidColor());

    m_gradientShapeCombo->setCurrentIndex(int(linePen.gradient().style()));
    m_gradientDirectionCombo->setCurrentIndex(int(linePen.gradient().direction()));
    m_patternStyleCombo->setCurrentIndex(linePen.patternStyle());
    m_capCombo->setCurrentIndex(int(linePen.cap()));
    m_joinCombo->setCurrentIndex(int(linePen.join()));
    m_dashCombo->setCurrentIndex(int(linePen.dash()));
    m_blockCapCombo->setCurrentIndex(int(blockPen.cap()));
}

void ThemeDesignerWindow::showLineColors()
{
    const bool wasLoading = std::exchange(m_loading, true);
    const Stroke &linePen = m_overlay->spectrum().linePen();
    showColor(m_solidColorCombo, m_solidAlphaSlider, linePen.solidColor());
    m_dotColorCombo->setColor(linePen.solidColor() & 0x00FFFFFFu);
    showColor(m_gradientStartCombo, m_gradientStartAlphaSlider, linePen.gradient().startColor());
    showColor(m_gradientStopCombo, m_gradientStopAlphaSlider, linePen.gradient().stopColor());
    showColor(m_patternColorCombo, m_patternAlphaSlider, linePen.patternColor());
    m_loading = wasLoading;
}

void ThemeDesignerWindow::showEvent(QShowEvent *event)
{
    DesignerOpen = true;
    QWidget::showEvent(event);
}

void ThemeDesignerWindow::closeEvent(QCloseEvent *event)
{
    if (m_unsavedEdits && ready()) {
        switch (showMessageBox(Tr("Save the changes to this theme?"), mbSaveDiscardCancel)) {
        case mrSave:
            if (saveEdits())
                break;
            event->ignore();
            return;
        case mrDiscard:
            m_unsavedEdits = false;
            m_overlay->reloadTheme();
            break;
        default:
            event->ignore();
            return;
        }
    }
    DesignerOpen = false;
    if (m_overlay)
        m_overlay->raiseOverlay();
    QWidget::closeEvent(event); // accepted: the window is destroyed
}

void ThemeDesignerWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ThemeDesignerWindow::ready() const
{
    // The element is looked up on every edit: a theme loaded meanwhile is the one edited.
    return !m_loading && m_overlay && m_overlay->spectrumElement();
}

template<typename Work>
void ThemeDesignerWindow::edit(Work work)
{
    if (!ready())
        return;
    SpectrumItem &spectrum = m_overlay->spectrum();
    work(spectrum, m_overlay->spectrumElement());
    m_unsavedEdits = true;
    spectrum.repaint(); // shown now, not only with the next sound
}

void ThemeDesignerWindow::saveAndClose()
{
    if (ready() && saveEdits())
        close();
}

bool ThemeDesignerWindow::saveEdits()
{
    if (m_overlay->themeFileChangedOnDisk()
        && showMessageBox(Tr("The theme file was changed by another program since it was opened. "
                             "Replace it with the designer's edits?"),
                          mbCautiousConfirm)
            != mrOk)
        return false;
    const FileWriteResult saved = m_overlay->saveThemeFile();
    if (saved) {
        m_unsavedEdits = false;
        return true;
    }
    // The old file is still whole; the edits stay here for another try.
    qCWarning(lcThemes) << "theme not saved:" << saved.reason();
    showMessageBox(Tr("Can not save the theme file") + QStringLiteral(":\n")
                       + Settings::instance().themeFile(),
                   mbError);
    return false;
}

void ThemeDesignerWindow::closeWithoutSaving()
{
    close();
}

void ThemeDesignerWindow::onStyleChosen()
{
    edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        const int index = m_styleCombo->currentIndex();
        if (index < 0)
            return;
        const auto style = SpectrumStyle(index);
        spectrum.setStyle(style);
        const SpectrumPainter &painter = spectrumPainterFor(style);
        if (painter.growsOutward()) {
            // Rings outwards need room inside: half length is where they start.
            if (spectrum.itemHeight() <= 100)
                spectrum.setItemHeight(50);
            m_itemHeightSlider->setValue(spectrum.itemHeight()); // records it when the slider moves
        }
        showDotSize(painter.endsInDots());
        writeThemeInteger(element, ThemeAttrs::Style, index);
    });
}

void ThemeDesignerWindow::onSizeChosen()
{
    edit([this](SpectrumItem &, pugi::xml_node element) {
        const int alignStyle = m_sizeCombo->currentIndex();
        if (alignStyle < 0)
            return;
        showPercent(alignStyle != 0);
        m_overlay->alignStyle = alignStyle;
        m_overlay->placeWindow();
        m_overlay->raiseOverlay();
        writeThemeInteger(element, ThemeAttrs::AlignStyle, alignStyle);
    });
}

void ThemeDesignerWindow::onBandPercentChanged()
{
    edit([this](SpectrumItem &, pugi::xml_node element) {
        m_overlay->alignPercent = m_bandPercentSlider->value();
        m_overlay->placeWindow();
        m_overlay->raiseOverlay();
        writeThemeInteger(element, ThemeAttrs::AlignPercent, m_overlay->alignPercent);
    });
}

void ThemeDesignerWindow::onKeepClearOfPanelsToggled()
{
    edit([this](SpectrumItem &, pugi::xml_node element) {
        m_overlay->excludeTaskBarArea = m_keepClearOfPanelsCheck->isChecked();
        m_overlay->placeWindow();
        m_overlay->raiseOverlay();
        writeThemeBool(element, ThemeAttrs::ExcludeTaskBarArea, m_overlay->excludeTaskBarArea);
    });
}

void ThemeDesignerWindow::onItemCountChanged()
{
    edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        spectrum.setItemCount(m_itemCountSlider->value());
        writeThemeInteger(element, ThemeAttrs::ItemCount, spectrum.itemCount());
    });
}

void ThemeDesignerWindow::onItemHeightChanged()
{
    edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        spectrum.setItemHeight(m_itemHeightSlider->value());
        writeThemeInteger(element, ThemeAttrs::ItemHeight, spectrum.itemHeight());
    });
}

void ThemeDesignerWindow::onSmoothingChanged()
{
    edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        spectrum.setSmoothing(m_smoothingSlider->value());
        writeThemeInteger(element, ThemeAttrs::Smoothing, spectrum.smoothing());
    });
}

void ThemeDesignerWindow::onGravityChanged()
{
    edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        spectrum.setGravity(m_gravitySlider->value());
        writeThemeInteger(element, ThemeAttrs::Gravity, spectrum.gravity());
    });
}

void ThemeDesignerWindow::onLineWidthChanged()
{
    edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        spectrum.setLineSize(float(m_lineWidthSpin->value())); // the pens keep the whole pixels
        writeThemeFloat(element, ThemeAttrs::LineSize, spectrum.lineSize());
    });
}

void ThemeDesignerWindow::onDotSizeChanged()
{
    edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        spectrum.setDotSize(float(m_dotSizeSpin->value()));
        writeThemeFloat(element, ThemeAttrs::DotSize, spectrum.dotSize());
    });
}

void ThemeDesignerWindow::onPeakBlocksToggled()
{
    edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        spectrum.setIsDisplayBlock(m_peakBlocksCheck->isChecked());
        writeThemeBool(element, ThemeAttrs::IsDisplayBlock, spectrum.isDisplayBlock());
    });
}

void ThemeDesignerWindow::onBlockSizeChanged()
{
    edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        spectrum.setBlockSize(float(m_blockSizeSpin->value()));
        writeThemeFloat(element, ThemeAttrs::BlockSize, spectrum.blockSize());
    });
}

void ThemeDesignerWindow::onBlockSpeedChanged()
{
    edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        spectrum.setBlockSpeed(m_blockSpeedSpin->value());
        writeThemeInteger(element, ThemeAttrs::BlockSpeed, spectrum.blockSpeed());
    });
}

void ThemeDesignerWindow::onFillKindChosen()
{
    edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        Stroke &pen = spectrum.linePen();
        const FillKind kind = fillKindOfPage(m_fillTabs->currentIndex());
        carryLineColor(pen, kind, element);
        pen.setStyle(kind);
        writeThemeInteger(element, {LinePen, PenStyle}, int(pen.style()));
    });
    if (ready())
        showLineColors();
}

void ThemeDesignerWindow::onSolidColorChosen()
{
    edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        Stroke &pen = spectrum.linePen();
        pen.setSolidColor(
            colorWithAlphaPercent(m_solidColorCombo->color(), m_solidAlphaSlider->value()));
        writeThemeText(element, {LinePen, PenColor}, colorToList(pen.solidColor()));
    });
    if (ready())
        m_dotColorCombo->setColor(m_overlay->spectrum().linePen().solidColor() & 0x00FFFFFFu);
}

void ThemeDesignerWindow::onDotColorChosen()
{
    edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        Stroke &pen = spectrum.linePen();
        const Argb alpha = pen.solidColor() & 0xFF000000u; // the dots keep their alpha
        pen.setSolidColor(alpha | (m_dotColorCombo->color() & 0x00FFFFFFu));
        writeThemeText(element, {LinePen, PenColor}, colorToList(pen.solidColor()));
    });
    if (ready())
        showLineColors();
}

void ThemeDesignerWindow::onGradientStartChosen()
{
    edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        Gradient &gradient = spectrum.linePen().gradient();
        gradient.setStartColor(colorWithAlphaPercent(m_gradientStartCombo->color(),
                                                     m_gradientStartAlphaSlider->value()));
        writeThemeText(element, {LinePen, PenGradientStartColor},
                       colorToList(gradient.startColor()));
    });
}

void ThemeDesignerWindow::onGradientStopChosen()
{
    edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        Gradient &gradient = spectrum.linePen().gradient();
        gradient.setStopColor(colorWithAlphaPercent(m_gradientStopCombo->color(),
                                                    m_gradientStopAlphaSlider->value()));
        writeThemeText(element, {LinePen, PenGradientStopColor}, colorToList(gradient.stopColor()));
    });
}

void ThemeDesignerWindow::onGradientShapeChosen()
{
    edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        const int style = m_gradientShapeCombo->currentIndex();
        if (style < 0)
            return;
        spectrum.linePen().gradient().setStyle(GradientShape(style));
        writeThemeInteger(element, {LinePen, PenGradientStyle}, style);
    });
}

void ThemeDesignerWindow::onGradientDirectionChosen()
{
    edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        const int direction = m_gradientDirectionCombo->currentIndex();
        if (direction < 0)
            return;
        Gradient &gradient = spectrum.linePen().gradient();
        applyGradientDirection(gradient, direction); // new start and stop positions too
        writeThemeInteger(element, {LinePen, PenGradientDirection}, int(gradient.direction()));
    });
}

void ThemeDesignerWindow::onPatternColorChosen()
{
    edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        Stroke &pen = spectrum.linePen();
        pen.setPatternColor(
            colorWithAlphaPercent(m_patternColorCombo->color(), m_patternAlphaSlider->value()));
        writeThemeText(element, {LinePen, PenPatternColor}, colorToList(pen.patternColor()));
    });
}

void ThemeDesignerWindow::onPatternStyleChosen()
{
    edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        const int style = m_patternStyleCombo->currentIndex();
        if (style < 0)
            return;
        spectrum.linePen().setPatternStyle(style);
        writeThemeInteger(element, {LinePen, PenPatternStyle}, style);
    });
}

void ThemeDesignerWindow::onCapChosen()
{
    edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        if (m_capCombo->currentIndex() < 0)
            return;
        spectrum.linePen().setCap(LineCap(m_capCombo->currentIndex()));
        writeThemeInteger(element, {LinePen, PenCap}, int(spectrum.linePen().cap()));
    });
}

void ThemeDesignerWindow::onJoinChosen()
{
    edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        if (m_joinCombo->currentIndex() < 0)
            return;
        spectrum.linePen().setJoin(LineJoin(m_joinCombo->currentIndex()));
        writeThemeInteger(element, {LinePen, PenJoin}, int(spectrum.linePen().join()));
    });
}

void ThemeDesignerWindow::onDashChosen()
{
    edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        if (m_dashCombo->currentIndex() < 0)
            return;
        spectrum.linePen().setDash(DashStyle(m_dashCombo->currentIndex()));
        writeThemeInteger(element, {LinePen, PenDash}, int(spectrum.linePen().dash()));
    });
}

void ThemeDesignerWindow::onBlockColorChosen()
{
    edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        Stroke &pen = spectrum.blockPen();
        pen.setSolidColor(
            colorWithAlphaPercent(m_blockColorCombo->color(), m_blockAlphaSlider->value()));
        writeThemeText(element, {BlockPen, PenColor}, colorToList(pen.solidColor()));
    });
}

void ThemeDesignerWindow::onBlockCapChosen()
{
    edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        if (m_blockCapCombo->currentIndex() < 0)
            return;
        spectrum.blockPen().setCap(LineCap(m_blockCapCombo->currentIndex()));
        writeThemeInteger(element, {BlockPen, PenCap}, int(spectrum.blockPen().cap()));
    });
}
