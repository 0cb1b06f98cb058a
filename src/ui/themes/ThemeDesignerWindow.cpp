// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/themes/ThemeDesignerWindow.h"

#include "core/art/HudPalette.h"
#include "core/spectrum/ColorText.h"
#include "core/scene/HatchTiles.h"
#include "core/themes/DesignerColors.h"
#include "core/themes/ThemeAttributes.h"
#include "core/themes/ThemeReader.h"
#include "core/themes/ThemeXml.h"
#include "foundation/Globals.h"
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

int FillPageOfKind(FillKind kind)
{
    for (int page = 0; page < 4; ++page)
        if (FillPageKinds[page] == kind)
            return page;
    return -1;
}

FillKind FillKindOfPage(int page)
{
    return page >= 0 && page < 4 ? FillPageKinds[page] : FillKind::Solid;
}

QString Tr(const char *text)
{
    return Translate(QString::fromUtf8(text));
}

QComboBox *MakeList(const char *name, std::initializer_list<const char *> texts)
{
    auto *list = new QComboBox;
    list->setObjectName(QLatin1String(name));
    for (const char *text : texts)
        AddTranslatedItem(list, QString::fromUtf8(text));
    return list;
}

QDoubleSpinBox *MakeDecimalBox(const char *name)
{
    auto *box = new QDoubleSpinBox;
    box->setObjectName(QLatin1String(name));
    box->setRange(1, 9999);
    box->setDecimals(1);
    box->setFixedWidth(110);
    return box;
}

TrackBarEdit *MakeTrackBar(const char *name, int minimum, int maximum,
                           TrackScale scale = TrackScale::Linear)
{
    auto *bar = new TrackBarEdit(minimum, maximum, scale);
    bar->setObjectName(QLatin1String(name));
    return bar;
}

ColorComboBox *MakeColorList(const char *name)
{
    auto *list = new ColorComboBox;
    list->setObjectName(QLatin1String(name));
    return list;
}

QIcon HatchIcon(int style)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(26, 30, 44));
    const HatchTile &tile = *HatchTileOf(style);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (tile[y % 8] & (0x80 >> (x % 8)))
                image.setPixel(x, y, qRgb(223, 230, 245));
    return QIcon(QPixmap::fromImage(image));
}

QGridLayout *MakeGrid(QWidget *parent)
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
QLabel *AddRow(QGridLayout *grid, const char *key, QWidget *control,
               const QString &suffix = QString())
{
    const int row = grid->rowCount();
    auto *label = new QLabel;
    SetTranslatedText(label, QString::fromUtf8(key), suffix);
    label->setBuddy(control);
    grid->addWidget(label, row, 0);
    grid->addWidget(
        control, row, 1,
        Qt::AlignVCenter
            | (control->maximumWidth() < QWIDGETSIZE_MAX ? Qt::AlignLeft : Qt::Alignment()));
    return label;
}

// Hidden rows keep their place, so the rows below do not jump.
void KeepPlaceWhenHidden(QWidget *widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

// The colour the line pen shows now, by its fill kind.
Argb ShownLineColor(const Stroke &pen)
{
    switch (pen.Style()) {
    case FillKind::Gradient:
        return pen.tmpGradient().StartColor();
    case FillKind::Pattern:
        return pen.PatternColor();
    default:
        return pen.SolidColor();
    }
}

// A switch to a fill kind whose colours the theme never set starts from the
// colour shown now, so the bars keep their colour instead of the kind's
// default green. Colours the theme sets are kept as they are.
void CarryLineColor(Stroke &pen, FillKind kind, pugi::xml_node element)
{
    const auto unset
        = [element](const ThemeField &field) { return !FindAttr(element, field.Name()); };
    if (kind == pen.Style() || pen.Style() == FillKind::None)
        return;
    const Argb color = ShownLineColor(pen);
    if (kind == FillKind::Solid && unset({LinePen, PenColor})) {
        pen.SetSolidColor(color);
        WriteThemeText(element, {LinePen, PenColor}, ColorToList(color));
    } else if (kind == FillKind::Pattern && unset({LinePen, PenPatternColor})) {
        pen.SetPatternColor(color);
        WriteThemeText(element, {LinePen, PenPatternColor}, ColorToList(color));
    } else if (kind == FillKind::Gradient && unset({LinePen, PenGradientStartColor})
               && unset({LinePen, PenGradientStopColor})) {
        // Like the default gradient: the colour fading out along the direction.
        Gradient &gradient = pen.tmpGradient();
        gradient.SetStartColor(color);
        gradient.SetStopColor(color & 0x00FFFFFFu);
        WriteThemeText(element, {LinePen, PenGradientStartColor},
                       ColorToList(gradient.StartColor()));
        WriteThemeText(element, {LinePen, PenGradientStopColor}, ColorToList(gradient.StopColor()));
    }
}

void ShowColor(ColorComboBox *list, TrackBarEdit *alpha, Argb color)
{
    list->setColor(color & 0x00FFFFFFu);
    alpha->setValue(PercentFromAlpha(int(color >> 24))); // the slider raises 0 to its minimum
}

QString DesignerStyleSheet()
{
    return WithHudAccent(QStringLiteral(R"(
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
static void InitDesignerResources()
{
    Q_INIT_RESOURCE(Designer);
}

ThemeDesignerWindow::ThemeDesignerWindow(OverlayWindow *overlay, ToolWindowHints &toolWindowHints)
    // A tool window of its own: no owner, no taskbar button, only the close box.
    : QWidget(nullptr,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_overlay(overlay)
{
    InitDesignerResources();
    setObjectName(QStringLiteral("ThemeDesignerWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    setFixedSize(ClientWidth, ClientHeight);
    setStyleSheet(DesignerStyleSheet());
    createPages();
    ConnectHandlers();
    m_styleCombo->setFocus(); // the first control takes the keyboard when the window opens
    ShowTitle();
    // An open designer follows a language change and names the theme it edits.
    connect(&Settings::instance(), &Settings::settingChanged, this, [this](const QString &key) {
        if (key == SettingKey::LangName)
            RetranslateChildren(this);
        if (key == SettingKey::LangName || key == SettingKey::ThemeName)
            ShowTitle();
    });

    CenterOnScreenUnderPointer(this); // fixed at ClientWidth x ClientHeight above
    toolWindowHints.apply(this);
}

void ThemeDesignerWindow::ShowTitle()
{
    setWindowTitle(Tr("Designer") + QStringLiteral(" — ") + CurrentThemeName);
}

ThemeDesignerWindow::~ThemeDesignerWindow()
{
    DesignerOpen = false;
}

void ThemeDesignerWindow::createPages()
{
    m_pageTabs = new QTabWidget;
    m_pageTabs->setObjectName(QStringLiteral("pageTabs"));
    AddTranslatedTab(m_pageTabs, CreateSpectrumPage(), QStringLiteral("Spectrum"));
    AddTranslatedTab(m_pageTabs, CreateFillPage(), QStringLiteral("Fill Color"));
    AddTranslatedTab(m_pageTabs, CreateTopBlockPage(), QStringLiteral("Top Block"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pageTabs, 1);
    layout->addWidget(CreateBottomStrip());
}

QWidget *ThemeDesignerWindow::CreateSpectrumPage()
{
    auto *page = new QWidget;
    auto *grid = MakeGrid(page);
    grid->setContentsMargins(14, 12, 14, 8);

    m_styleCombo = new QComboBox;
    m_styleCombo->setObjectName(QStringLiteral("styleCombo"));
    for (const char *text : StyleTexts)
        AddTranslatedItem(m_styleCombo, QString::fromUtf8(text));
    AddRow(grid, "Style", m_styleCombo);
    m_sizeCombo = new QComboBox;
    m_sizeCombo->setObjectName(QStringLiteral("sizeCombo"));
    for (const char *text : PlacementTexts)
        AddTranslatedItem(m_sizeCombo, QString::fromUtf8(text));
    AddRow(grid, "Size", m_sizeCombo);
    m_bandPercentSlider = MakeTrackBar("bandPercentSlider", 0, 100);
    m_bandPercentLabel = AddRow(grid, "Size Percent", m_bandPercentSlider, QStringLiteral("(%)"));
    KeepPlaceWhenHidden(m_bandPercentSlider);
    KeepPlaceWhenHidden(m_bandPercentLabel);
    m_keepClearOfPanelsCheck = WithTranslatedText(new QCheckBox, "Exclude the taskBar area");
    m_keepClearOfPanelsCheck->setObjectName(QStringLiteral("keepClearOfPanelsCheck"));
    grid->addWidget(m_keepClearOfPanelsCheck, grid->rowCount(), 0, 1, 2);

    m_itemGroup = WithTranslatedText(new QGroupBox, "Line");
    m_itemGroup->setObjectName(QStringLiteral("itemGroup"));
    auto *line = MakeGrid(m_itemGroup);
    line->setColumnMinimumWidth(0, LabelColumnWidth - 11); // the frame's inset: columns line up
    line->setContentsMargins(10, 10, 10, 8);
    m_lineWidthSpin = MakeDecimalBox("lineWidthSpin");
    AddRow(line, "Line Size", m_lineWidthSpin);
    m_dashCombo = MakeList("dashCombo", {"Solid", "Dash", "Dot", "DashDot", "DashDotDot"});
    AddRow(line, "Line Style", m_dashCombo);
    m_itemCountSlider = MakeTrackBar("itemCountSlider", 2, 4000, TrackScale::Logarithmic);
    AddRow(line, "Line Count", m_itemCountSlider);
    m_itemHeightSlider = MakeTrackBar("itemHeightSlider", 0, 100);
    AddRow(line, "Line Length Percent", m_itemHeightSlider, QStringLiteral("(%)"));
    m_capCombo = MakeList("capCombo", {"Flat", "Round"});
    AddRow(line, "Line Endpoint", m_capCombo);
    m_joinCombo = MakeList("joinCombo", {"Miter", "Round", "Bevel"});
    AddRow(line, "Line Join", m_joinCombo);
    m_dotSizeSpin = MakeDecimalBox("dotSizeSpin");
    m_dotSizeLabel = AddRow(line, "Dot Size", m_dotSizeSpin);
    m_dotSizeLabel->setObjectName(QStringLiteral("dotSizeLabel"));
    m_dotColorCombo = MakeColorList("dotColorCombo");
    m_dotColorLabel = AddRow(line, "Dot Color", m_dotColorCombo);
    m_dotColorLabel->setObjectName(QStringLiteral("dotColorLabel"));
    for (QWidget *widget :
         {static_cast<QWidget *>(m_dotSizeSpin), static_cast<QWidget *>(m_dotSizeLabel),
          static_cast<QWidget *>(m_dotColorCombo), static_cast<QWidget *>(m_dotColorLabel)})
        KeepPlaceWhenHidden(widget);
    ShowDotSize(false);

    grid->addWidget(m_itemGroup, grid->rowCount(), 0, 1, 2);
    AddMotionRows(grid);
    grid->setRowStretch(grid->rowCount(), 1);
    return page;
}

void ThemeDesignerWindow::AddMotionRows(QGridLayout *grid)
{
    m_smoothingSlider = MakeTrackBar("smoothingSlider", 0, 100);
    AddRow(grid, "Rise Smoothing", m_smoothingSlider, QStringLiteral("(%)"));
    m_gravitySlider = MakeTrackBar("gravitySlider", 0, 100);
    AddRow(grid, "Fall Gravity", m_gravitySlider, QStringLiteral("(%)"));
    connect(m_smoothingSlider, &TrackBarEdit::valueChanged, this, &ThemeDesignerWindow::onSmoothingChanged);
    connect(m_gravitySlider, &TrackBarEdit::valueChanged, this, &ThemeDesignerWindow::onGravityChanged);
}

QWidget *ThemeDesignerWindow::CreateFillPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(14, 4, 14, 8);
    m_fillTabs = new QTabWidget;
    m_fillTabs->setObjectName(QStringLiteral("fillTabs"));
    layout->addWidget(m_fillTabs);

    AddTranslatedTab(m_fillTabs, new QWidget, QStringLiteral("None"));

    auto *solid = new QWidget;
    auto *solidGrid = MakeGrid(solid);
    solidGrid->setContentsMargins(0, 14, 0, 0);
    m_solidColorCombo = MakeColorList("solidColorCombo");
    AddRow(solidGrid, "Color", m_solidColorCombo);
    m_solidAlphaSlider = MakeTrackBar("solidAlphaSlider", 1, 100);
    AddRow(solidGrid, "Alpha", m_solidAlphaSlider);
    solidGrid->setRowStretch(solidGrid->rowCount(), 1);
    AddTranslatedTab(m_fillTabs, solid, QStringLiteral("Solid Color"));

    auto *gradient = new QWidget;
    auto *gradientGrid = MakeGrid(gradient);
    gradientGrid->setContentsMargins(0, 14, 0, 0);
    m_gradientStartCombo = MakeColorList("gradientStartCombo");
    AddRow(gradientGrid, "Start Color", m_gradientStartCombo);
    m_gradientStartAlphaSlider = MakeTrackBar("gradientStartAlphaSlider", 1, 100);
    AddRow(gradientGrid, "Alpha", m_gradientStartAlphaSlider);
    m_gradientStopCombo = MakeColorList("gradientStopCombo");
    AddRow(gradientGrid, "End Color", m_gradientStopCombo);
    m_gradientStopAlphaSlider = MakeTrackBar("gradientStopAlphaSlider", 1, 100);
    AddRow(gradientGrid, "Alpha", m_gradientStopAlphaSlider);
    m_gradientShapeCombo = MakeList("gradientShapeCombo", {"Linear Gradient", "Radial Gradient"});
    AddRow(gradientGrid, "Style", m_gradientShapeCombo);
    m_gradientDirectionCombo = MakeList("gradientDirectionCombo",
                                 {"Vertical", "Horizontal", "ForwardDiagonal", "BackwardDiagonal"});
    AddRow(gradientGrid, "Direction", m_gradientDirectionCombo);
    gradientGrid->setRowStretch(gradientGrid->rowCount(), 1);
    AddTranslatedTab(m_fillTabs, gradient, QStringLiteral("Gradient Color"));

    auto *pattern = new QWidget;
    auto *patternGrid = MakeGrid(pattern);
    patternGrid->setContentsMargins(0, 14, 0, 0);
    m_patternColorCombo = MakeColorList("patternColorCombo");
    AddRow(patternGrid, "Color", m_patternColorCombo);
    m_patternAlphaSlider = MakeTrackBar("patternAlphaSlider", 1, 100);
    AddRow(patternGrid, "Alpha", m_patternAlphaSlider);
    m_patternStyleCombo = new QComboBox;
    m_patternStyleCombo->setObjectName(QStringLiteral("patternStyleCombo"));
    m_patternStyleCombo->setMaxVisibleItems(16);
    for (int style = 0; style < HatchStyleCount; ++style)
        m_patternStyleCombo->addItem(HatchIcon(style), QLatin1String(HatchNames[style]));
    AddRow(patternGrid, "Style", m_patternStyleCombo);
    patternGrid->setRowStretch(patternGrid->rowCount(), 1);
    AddTranslatedTab(m_fillTabs, pattern, QStringLiteral("Pattern"));
    return page;
}

QWidget *ThemeDesignerWindow::CreateTopBlockPage()
{
    auto *page = new QWidget;
    auto *grid = MakeGrid(page);
    m_peakBlocksCheck = WithTranslatedText(new QCheckBox, "Display Top Block");
    m_peakBlocksCheck->setObjectName(QStringLiteral("peakBlocksCheck"));
    grid->addWidget(m_peakBlocksCheck, 0, 0, 1, 2);
    m_blockSizeSpin = MakeDecimalBox("blockSizeSpin");
    AddRow(grid, "Block Size", m_blockSizeSpin);
    m_blockSpeedSpin = new QSpinBox;
    m_blockSpeedSpin->setObjectName(QStringLiteral("blockSpeedSpin"));
    m_blockSpeedSpin->setRange(1, 9999);
    m_blockSpeedSpin->setFixedWidth(110);
    AddRow(grid, "Block Fall Speed", m_blockSpeedSpin);
    m_blockCapCombo = MakeList("blockCapCombo", {"Flat", "Round"});
    AddRow(grid, "Block Endpoint", m_blockCapCombo);
    m_blockColorCombo = MakeColorList("blockColorCombo");
    AddRow(grid, "Color", m_blockColorCombo);
    m_blockAlphaSlider = MakeTrackBar("blockAlphaSlider", 1, 100);
    AddRow(grid, "Alpha", m_blockAlphaSlider);
    grid->setRowStretch(grid->rowCount(), 1);
    return page;
}

QWidget *ThemeDesignerWindow::CreateBottomStrip()
{
    auto *strip = new QWidget;
    strip->setFixedHeight(48);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addStretch(1);
    m_saveButton = WithTranslatedText(new QPushButton, "Save");
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_saveButton->setDefault(true);
    m_closeButton = WithTranslatedText(new QPushButton, "Close");
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    row->addWidget(m_saveButton);
    row->addWidget(m_closeButton);
    return strip;
}

void ThemeDesignerWindow::ConnectHandlers()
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
    connect(m_gradientStopAlphaSlider, &TrackBarEdit::valueChanged, this,
            &D::onGradientStopChosen);
    connect(m_gradientShapeCombo, &QComboBox::currentIndexChanged, this, &D::onGradientShapeChosen);
    connect(m_gradientDirectionCombo, &QComboBox::currentIndexChanged, this, &D::onGradientDirectionChosen);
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

void ThemeDesignerWindow::ShowDotSize(bool shown)
{
    m_dotSizeLabel->setVisible(shown);
    m_dotSizeSpin->setVisible(shown);
    m_dotColorLabel->setVisible(shown);
    m_dotColorCombo->setVisible(shown);
}

void ThemeDesignerWindow::ShowPercent(bool shown)
{
    m_bandPercentLabel->setVisible(shown);
    m_bandPercentSlider->setVisible(shown);
}

void ThemeDesignerWindow::LoadDesignerValues()
{
    m_loading = true;
    const auto done = qScopeGuard([this] { m_loading = false; });
    if (!m_overlay || !m_overlay->SpectrumElement())
        return;
    SpectrumItem &spectrum = m_overlay->Spectrum();

    m_styleCombo->setCurrentIndex(int(spectrum.Style()));
    m_sizeCombo->setCurrentIndex(m_overlay->alignStyle);
    ShowPercent(m_overlay->alignStyle != 0);
    m_bandPercentSlider->setValue(m_overlay->alignPercent);
    m_keepClearOfPanelsCheck->setChecked(m_overlay->excludeTaskBarArea);

    m_itemHeightSlider->setValue(spectrum.ItemHeight());
    m_itemCountSlider->setValue(spectrum.ItemCount());
    m_smoothingSlider->setValue(spectrum.Smoothing());
    m_gravitySlider->setValue(spectrum.Gravity());
    m_lineWidthSpin->setValue(spectrum.LineSize());
    m_dotSizeSpin->setValue(spectrum.DotSize());
    ShowDotSize(spectrum.Style() == SpectrumStyle::DottedRingOut || spectrum.Style() == SpectrumStyle::DottedRingIn);

    m_peakBlocksCheck->setChecked(spectrum.IsDisplayBlock());
    m_blockSizeSpin->setValue(spectrum.BlockSize());
    m_blockSpeedSpin->setValue(spectrum.BlockSpeed());

    const Stroke &linePen = spectrum.LinePen();
    const Stroke &blockPen = spectrum.BlockPen();
    if (const int page = FillPageOfKind(linePen.Style()); page >= 0)
        m_fillTabs->setCurrentIndex(page); // a bitmap fill has no page: the page stays
    ShowLineColors();
    ShowColor(m_blockColorCombo, m_blockAlphaSlider, blockPen.SolidColor());

    m_gradientShapeCombo->setCurrentIndex(int(linePen.tmpGradient().Style()));
    m_gradientDirectionCombo->setCurrentIndex(int(linePen.tmpGradient().Direction()));
    m_patternStyleCombo->setCurrentIndex(linePen.PatternStyle());
    m_capCombo->setCurrentIndex(int(linePen.Cap()));
    m_joinCombo->setCurrentIndex(int(linePen.Join()));
    m_dashCombo->setCurrentIndex(int(linePen.Dash()));
    m_blockCapCombo->setCurrentIndex(int(blockPen.Cap()));
}

void ThemeDesignerWindow::ShowLineColors()
{
    const bool wasLoading = std::exchange(m_loading, true);
    const Stroke &linePen = m_overlay->Spectrum().LinePen();
    ShowColor(m_solidColorCombo, m_solidAlphaSlider, linePen.SolidColor());
    m_dotColorCombo->setColor(linePen.SolidColor() & 0x00FFFFFFu);
    ShowColor(m_gradientStartCombo, m_gradientStartAlphaSlider, linePen.tmpGradient().StartColor());
    ShowColor(m_gradientStopCombo, m_gradientStopAlphaSlider, linePen.tmpGradient().StopColor());
    ShowColor(m_patternColorCombo, m_patternAlphaSlider, linePen.PatternColor());
    m_loading = wasLoading;
}

void ThemeDesignerWindow::showEvent(QShowEvent *event)
{
    DesignerOpen = true;
    QWidget::showEvent(event);
}

void ThemeDesignerWindow::closeEvent(QCloseEvent *event)
{
    if (m_unsavedEdits && Ready()) {
        switch (ShowMessageBox(Tr("Save the changes to this theme?"), mbSaveDiscardCancel)) {
        case mrSave:
            if (SaveEdits())
                break;
            event->ignore();
            return;
        case mrDiscard:
            m_unsavedEdits = false;
            m_overlay->ReloadTheme();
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

bool ThemeDesignerWindow::Ready() const
{
    // The element is looked up on every edit: a theme loaded meanwhile is the one edited.
    return !m_loading && m_overlay && m_overlay->SpectrumElement();
}

template<typename Work>
void ThemeDesignerWindow::Edit(Work work)
{
    if (!Ready())
        return;
    SpectrumItem &spectrum = m_overlay->Spectrum();
    try {
        work(spectrum, m_overlay->SpectrumElement());
        m_unsavedEdits = true;
    } catch (...) {
        // What was applied stays; the overlay keeps running.
        qCWarning(lcThemes) << "a designer edit failed part-way; what it applied stays";
    }
    spectrum.Repaint(); // shown now, not only with the next sound
}

void ThemeDesignerWindow::saveAndClose()
{
    if (Ready() && SaveEdits())
        close();
}

bool ThemeDesignerWindow::SaveEdits()
{
    if (m_overlay->ThemeFileChangedOnDisk()
        && ShowMessageBox(Tr("The theme file was changed by another program since it was opened. "
                             "Replace it with the designer's edits?"),
                          mbCautiousConfirm)
            != mrOk)
        return false;
    const FileWriteResult saved = m_overlay->SaveThemeFile();
    if (saved) {
        m_unsavedEdits = false;
        return true;
    }
    // The old file is still whole; the edits stay here for another try.
    qCWarning(lcThemes) << "theme not saved:" << saved.reason();
    ShowMessageBox(Tr("Can not save the theme file") + QStringLiteral(":\n") + CurrentThemeFile,
                   mbError);
    return false;
}

void ThemeDesignerWindow::closeWithoutSaving()
{
    close();
}

void ThemeDesignerWindow::onStyleChosen()
{
    Edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        const int index = m_styleCombo->currentIndex();
        if (index < 0)
            return;
        const auto style = SpectrumStyle(index);
        spectrum.SetStyle(style);
        if (style == SpectrumStyle::RingOut || style == SpectrumStyle::DottedRingOut) {
            // Rings outwards need room inside: half length is where they start.
            if (spectrum.ItemHeight() <= 100)
                spectrum.SetItemHeight(50);
            m_itemHeightSlider->setValue(spectrum.ItemHeight()); // records it when the slider moves
        }
        ShowDotSize(style == SpectrumStyle::DottedRingOut || style == SpectrumStyle::DottedRingIn);
        WriteThemeInteger(element, ThemeAttrs::Style, index);
    });
}

void ThemeDesignerWindow::onSizeChosen()
{
    Edit([this](SpectrumItem &, pugi::xml_node element) {
        const int alignStyle = m_sizeCombo->currentIndex();
        if (alignStyle < 0)
            return;
        ShowPercent(alignStyle != 0);
        m_overlay->alignStyle = alignStyle;
        m_overlay->PlaceWindow();
        m_overlay->raiseOverlay();
        WriteThemeInteger(element, ThemeAttrs::AlignStyle, alignStyle);
    });
}

void ThemeDesignerWindow::onBandPercentChanged()
{
    Edit([this](SpectrumItem &, pugi::xml_node element) {
        m_overlay->alignPercent = m_bandPercentSlider->value();
        m_overlay->PlaceWindow();
        m_overlay->raiseOverlay();
        WriteThemeInteger(element, ThemeAttrs::AlignPercent, m_overlay->alignPercent);
    });
}

void ThemeDesignerWindow::onKeepClearOfPanelsToggled()
{
    Edit([this](SpectrumItem &, pugi::xml_node element) {
        m_overlay->excludeTaskBarArea = m_keepClearOfPanelsCheck->isChecked();
        m_overlay->PlaceWindow();
        m_overlay->raiseOverlay();
        WriteThemeBool(element, ThemeAttrs::ExcludeTaskBarArea, m_overlay->excludeTaskBarArea);
    });
}

void ThemeDesignerWindow::onItemCountChanged()
{
    Edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        spectrum.SetItemCount(m_itemCountSlider->value());
        WriteThemeInteger(element, ThemeAttrs::ItemCount, spectrum.ItemCount());
    });
}

void ThemeDesignerWindow::onItemHeightChanged()
{
    Edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        spectrum.SetItemHeight(m_itemHeightSlider->value());
        WriteThemeInteger(element, ThemeAttrs::ItemHeight, spectrum.ItemHeight());
    });
}

void ThemeDesignerWindow::onSmoothingChanged()
{
    Edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        spectrum.SetSmoothing(m_smoothingSlider->value());
        WriteThemeInteger(element, ThemeAttrs::Smoothing, spectrum.Smoothing());
    });
}

void ThemeDesignerWindow::onGravityChanged()
{
    Edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        spectrum.SetGravity(m_gravitySlider->value());
        WriteThemeInteger(element, ThemeAttrs::Gravity, spectrum.Gravity());
    });
}

void ThemeDesignerWindow::onLineWidthChanged()
{
    Edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        spectrum.SetLineSize(float(m_lineWidthSpin->value())); // the pens keep the whole pixels
        WriteThemeFloat(element, ThemeAttrs::LineSize, spectrum.LineSize());
    });
}

void ThemeDesignerWindow::onDotSizeChanged()
{
    Edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        spectrum.SetDotSize(float(m_dotSizeSpin->value()));
        WriteThemeFloat(element, ThemeAttrs::DotSize, spectrum.DotSize());
    });
}

void ThemeDesignerWindow::onPeakBlocksToggled()
{
    Edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        spectrum.SetIsDisplayBlock(m_peakBlocksCheck->isChecked());
        WriteThemeBool(element, ThemeAttrs::IsDisplayBlock, spectrum.IsDisplayBlock());
    });
}

void ThemeDesignerWindow::onBlockSizeChanged()
{
    Edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        spectrum.SetBlockSize(float(m_blockSizeSpin->value()));
        WriteThemeFloat(element, ThemeAttrs::BlockSize, spectrum.BlockSize());
    });
}

void ThemeDesignerWindow::onBlockSpeedChanged()
{
    Edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        spectrum.SetBlockSpeed(m_blockSpeedSpin->value());
        WriteThemeInteger(element, ThemeAttrs::BlockSpeed, spectrum.BlockSpeed());
    });
}

void ThemeDesignerWindow::onFillKindChosen()
{
    Edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        Stroke &pen = spectrum.LinePen();
        const FillKind kind = FillKindOfPage(m_fillTabs->currentIndex());
        CarryLineColor(pen, kind, element);
        pen.SetStyle(kind);
        WriteThemeInteger(element, {LinePen, PenStyle}, int(pen.Style()));
    });
    if (Ready())
        ShowLineColors();
}

void ThemeDesignerWindow::onSolidColorChosen()
{
    Edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        Stroke &pen = spectrum.LinePen();
        pen.SetSolidColor(ColorWithAlphaPercent(m_solidColorCombo->color(), m_solidAlphaSlider->value()));
        WriteThemeText(element, {LinePen, PenColor}, ColorToList(pen.SolidColor()));
    });
    if (Ready())
        m_dotColorCombo->setColor(m_overlay->Spectrum().LinePen().SolidColor() & 0x00FFFFFFu);
}

void ThemeDesignerWindow::onDotColorChosen()
{
    Edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        Stroke &pen = spectrum.LinePen();
        const Argb alpha = pen.SolidColor() & 0xFF000000u; // the dots keep their alpha
        pen.SetSolidColor(alpha | (m_dotColorCombo->color() & 0x00FFFFFFu));
        WriteThemeText(element, {LinePen, PenColor}, ColorToList(pen.SolidColor()));
    });
    if (Ready())
        ShowLineColors();
}

void ThemeDesignerWindow::onGradientStartChosen()
{
    Edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        Gradient &gradient = spectrum.LinePen().tmpGradient();
        gradient.SetStartColor(
            ColorWithAlphaPercent(m_gradientStartCombo->color(), m_gradientStartAlphaSlider->value()));
        WriteThemeText(element, {LinePen, PenGradientStartColor},
                       ColorToList(gradient.StartColor()));
    });
}

void ThemeDesignerWindow::onGradientStopChosen()
{
    Edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        Gradient &gradient = spectrum.LinePen().tmpGradient();
        gradient.SetStopColor(
            ColorWithAlphaPercent(m_gradientStopCombo->color(), m_gradientStopAlphaSlider->value()));
        WriteThemeText(element, {LinePen, PenGradientStopColor}, ColorToList(gradient.StopColor()));
    });
}

void ThemeDesignerWindow::onGradientShapeChosen()
{
    Edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        const int style = m_gradientShapeCombo->currentIndex();
        if (style < 0)
            return;
        spectrum.LinePen().tmpGradient().SetStyle(GradientShape(style));
        WriteThemeInteger(element, {LinePen, PenGradientStyle}, style);
    });
}

void ThemeDesignerWindow::onGradientDirectionChosen()
{
    Edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        const int direction = m_gradientDirectionCombo->currentIndex();
        if (direction < 0)
            return;
        Gradient &gradient = spectrum.LinePen().tmpGradient();
        ApplyGradientDirection(gradient, direction); // new start and stop positions too
        WriteThemeInteger(element, {LinePen, PenGradientDirection}, int(gradient.Direction()));
    });
}

void ThemeDesignerWindow::onPatternColorChosen()
{
    Edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        Stroke &pen = spectrum.LinePen();
        pen.SetPatternColor(
            ColorWithAlphaPercent(m_patternColorCombo->color(), m_patternAlphaSlider->value()));
        WriteThemeText(element, {LinePen, PenPatternColor}, ColorToList(pen.PatternColor()));
    });
}

void ThemeDesignerWindow::onPatternStyleChosen()
{
    Edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        const int style = m_patternStyleCombo->currentIndex();
        if (style < 0)
            return;
        spectrum.LinePen().SetPatternStyle(style);
        WriteThemeInteger(element, {LinePen, PenPatternStyle}, style);
    });
}

void ThemeDesignerWindow::onCapChosen()
{
    Edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        if (m_capCombo->currentIndex() < 0)
            return;
        spectrum.LinePen().SetCap(LineCap(m_capCombo->currentIndex()));
        WriteThemeInteger(element, {LinePen, PenCap}, int(spectrum.LinePen().Cap()));
    });
}

void ThemeDesignerWindow::onJoinChosen()
{
    Edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        if (m_joinCombo->currentIndex() < 0)
            return;
        spectrum.LinePen().SetJoin(LineJoin(m_joinCombo->currentIndex()));
        WriteThemeInteger(element, {LinePen, PenJoin}, int(spectrum.LinePen().Join()));
    });
}

void ThemeDesignerWindow::onDashChosen()
{
    Edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        if (m_dashCombo->currentIndex() < 0)
            return;
        spectrum.LinePen().SetDash(DashStyle(m_dashCombo->currentIndex()));
        WriteThemeInteger(element, {LinePen, PenDash}, int(spectrum.LinePen().Dash()));
    });
}

void ThemeDesignerWindow::onBlockColorChosen()
{
    Edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        Stroke &pen = spectrum.BlockPen();
        pen.SetSolidColor(
            ColorWithAlphaPercent(m_blockColorCombo->color(), m_blockAlphaSlider->value()));
        WriteThemeText(element, {BlockPen, PenColor}, ColorToList(pen.SolidColor()));
    });
}

void ThemeDesignerWindow::onBlockCapChosen()
{
    Edit([this](SpectrumItem &spectrum, pugi::xml_node element) {
        if (m_blockCapCombo->currentIndex() < 0)
            return;
        spectrum.BlockPen().SetCap(LineCap(m_blockCapCombo->currentIndex()));
        WriteThemeInteger(element, {BlockPen, PenCap}, int(spectrum.BlockPen().Cap()));
    });
}
