// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/themes/FrmSnvDesigner.h"

#include "core/art/HudPalette.h"
#include "core/spectrum/ColorText.h"
#include "core/spectrum/HatchTiles.h"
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
#include "ui/spectrum/FrmSnvSpect.h"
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

// Minimum width of the label column in each grid MakeGrid makes, so the controls of different
// pages start at the same x. A label wider than this still widens its own column and breaks that
// alignment.
constexpr int LabelColumnWidth = 165;

// The position in this list is the style number: combStyleChange casts the current index to
// TSpectStyle and writes it to the theme, so picking the third entry stores 2. Reordering the
// texts would give saved themes another meaning; a new style goes where its number puts it.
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
// The position is the overlay's AlignStyle and the number stored in the theme. Entry 0, the full
// screen, is the one that hides the percent row.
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
constexpr TvxBrushStyle FillPageKinds[]
    = {vgBrushNone, vgBrushSolid, vgBrushGradient, vgBrushPattern};

// The reverse of FillKindOfPage: searches the table for the kind. The result is -1 for a kind that
// has no page, which the caller must test before it selects a tab.
int FillPageOfKind(TvxBrushStyle kind)
{
    // The 4 is the length of FillPageKinds, here and in FillKindOfPage; a new page needs both
    // bounds raised.
    for (int page = 0; page < 4; ++page)
        if (FillPageKinds[page] == kind)
            return page;
    return -1;
}

// Page 2 gives the gradient kind. An index outside the table, such as the -1 of a tab widget
// without a current page, gives the solid fill, so the pen gets a kind that has a page.
TvxBrushStyle FillKindOfPage(int page)
{
    return page >= 0 && page < 4 ? FillPageKinds[page] : vgBrushSolid;
}

// Translates once, at the call. The returned string does not follow a later language change, so a
// text that stays on screen must be set again, as ShowTitle does for the title.
QString Tr(const char *text)
{
    return Translate(QString::fromUtf8(text));
}

// The order of the texts is part of the theme format: the handlers cast the current index to the
// enum and store the number. The list has no parent until AddRow puts it into a grid whose widget
// then owns it.
QComboBox *MakeList(const char *name, std::initializer_list<const char *> texts)
{
    auto *list = new QComboBox;
    list->setObjectName(QLatin1String(name));
    for (const char *text : texts)
        AddTranslatedItem(list, QString::fromUtf8(text));
    return list;
}

// A spin box clamps what it is given, so a theme value below 1 or above 9999 is shown as the
// nearest bound. The fixed width also makes AddRow keep the box at the left of its cell.
QDoubleSpinBox *MakeDecimalBox(const char *name)
{
    auto *box = new QDoubleSpinBox;
    box->setObjectName(QLatin1String(name));
    box->setRange(1, 9999);
    box->setDecimals(1);
    box->setFixedWidth(110);
    return box;
}

// The range is fixed here, before any handler is connected, so setting it up cannot count as an
// edit.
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

// Draws the hatch as a 16 x 16 icon by repeating its 8 x 8 tile twice in each direction. The tile
// pointer is used without a test, so the style must be one of 0 to HatchStyleCount - 1, as in the
// loop of CreateFillPage.
QIcon HatchIcon(int style)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(26, 30, 44));
    const HatchTile &tile = *HatchTileOf(style);
    // Each tile row is one byte with the leftmost pixel in the top bit. For x = 10, x % 8 is 2 and
    // the mask is 0x80 >> 2 = 0x20, the third pixel of the repeated tile.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (tile[y % 8] & (0x80 >> (x % 8)))
                image.setPixel(x, y, qRgb(223, 230, 245));
    return QIcon(QPixmap::fromImage(image));
}

// The two-column layout shared by the pages: labels in column 0 at their minimum width, controls
// in column 1, which takes all the spare width. The grid becomes the layout of the parent, so that
// widget must not have one yet.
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
    // An empty QGridLayout already counts one row, so the first call uses row 1 and row 0 stays
    // free. CreateTopBlockPage puts its check box there.
    const int row = grid->rowCount();
    auto *label = new QLabel;
    SetTranslatedText(label, QString::fromUtf8(key), suffix);
    label->setBuddy(control);
    grid->addWidget(label, row, 0);
    // With no horizontal alignment the control fills the cell; with AlignLeft it keeps its own
    // width. The test reads the maximum width now, so a fixed width must be set before the control
    // is passed in.
    grid->addWidget(
        control, row, 1,
        Qt::AlignVCenter
            | (control->maximumWidth() < QWIDGETSIZE_MAX ? Qt::AlignLeft : Qt::Alignment()));
    return label;
}

// Hidden rows keep their place, so the rows below do not jump.
void KeepPlaceWhenHidden(QWidget *widget)
{
    // sizePolicy() returns a copy, so the changed policy has to be set back to take effect.
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

// The colour the line pen shows now, by its fill kind.
TvxColor ShownLineColor(const TvxPen &pen)
{
    // A gradient is represented by its start colour. The default branch also serves the kinds
    // without a colour of their own here, and answers with the pen's solid colour.
    switch (pen.Style()) {
    case vgBrushGradient:
        return pen.Gradient().StartColor();
    case vgBrushPattern:
        return pen.PatternColor();
    default:
        return pen.SolidColor();
    }
}

// A switch to a fill kind whose colours the theme never set starts from the
// colour shown now, so the bars keep their colour instead of the kind's
// default green. Colours the theme sets are kept as they are.
void CarryLineColor(TvxPen &pen, TvxBrushStyle kind, pugi::xml_node element)
{
    // Asks the theme element, not the pen: the pen holds a default colour even when the theme
    // names none, so its value alone cannot tell the two cases apart.
    const auto unset
        = [element](const ThemeField &field) { return !FindAttr(element, field.Name()); };
    // There is nothing to carry when the kind stays the same, or when the pen drew nothing and so
    // showed no colour.
    if (kind == pen.Style() || pen.Style() == vgBrushNone)
        return;
    // Needs the pen still in its old style, because ShownLineColor chooses by it. pcStyleChange
    // therefore calls this before SetStyle.
    const TvxColor color = ShownLineColor(pen);
    if (kind == vgBrushSolid && unset({LinePen, PenColor})) {
        // The colour goes to the pen and to the element. The element then counts as set, so a
        // later switch back to this kind keeps it instead of carrying another colour over it.
        pen.SetSolidColor(color);
        WriteThemeText(element, {LinePen, PenColor}, ColorToList(color));
    } else if (kind == vgBrushPattern && unset({LinePen, PenPatternColor})) {
        pen.SetPatternColor(color);
        WriteThemeText(element, {LinePen, PenPatternColor}, ColorToList(color));
    } else if (kind == vgBrushGradient && unset({LinePen, PenGradientStartColor})
               && unset({LinePen, PenGradientStopColor})) {
        // Like the default gradient: the colour fading out along the direction.
        TvxGradient &gradient = pen.Gradient();
        // The stop colour keeps the red, green and blue and drops the alpha: 0xFF3366CC starts the
        // gradient and 0x003366CC ends it. This happens only when the theme sets neither end, so a
        // gradient with one colour of its own is not half replaced.
        gradient.SetStartColor(color);
        gradient.SetStopColor(color & 0x00FFFFFFu);
        WriteThemeText(element, {LinePen, PenGradientStartColor},
                       ColorToList(gradient.StartColor()));
        WriteThemeText(element, {LinePen, PenGradientStopColor}, ColorToList(gradient.StopColor()));
    }
}

// Splits a colour with alpha over its two controls: the low 24 bits go to the list, the top byte,
// as a percentage, to the slider. The list stays silent, but the slider emits valueChanged when it
// moves, so the caller must have set loading or the shown colour would be written back as an edit.
void ShowColor(ColorComboBox *list, TrackBarEdit *alpha, TvxColor color)
{
    list->setColor(color & 0x00FFFFFFu);
    alpha->setValue(PercentFromAlpha(int(color >> 24))); // the slider raises 0 to its minimum
}

// The @accent and @selection words are not style sheet syntax, so the text has to pass through
// WithHudAccent before Qt reads it. Selectors with # match the object names given where the
// widgets are made; renaming a widget there silently drops its rules.
QString DesignerStyleSheet()
{
    return WithHudAccent(QStringLiteral(R"(
#FrmSnvDesigner { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #242a3c, stop:1 #141622); }
QTabWidget#pcDesigner > QTabBar::tab { width: 120px; height: 23px; padding: 0px; border-bottom: 2px solid transparent; }
QTabWidget#pcDesigner > QTabBar::tab:selected { color: #ffffff; border-bottom-color: @accent; }
QTabWidget#pcDesigner > QTabBar::tab:hover { color: #ffffff; }
QTabWidget#pcStyle::pane { border: none; background: transparent; top: 0px; }
QTabWidget#pcStyle > QTabBar::tab { background: #2a3250; border: 1px solid #3e4a70; border-radius: 5px; padding: 4px 12px; margin: 10px 6px 0px 0px; color: #cfd7ea; }
QTabWidget#pcStyle > QTabBar::tab:selected { background: @selection; border-color: @accent; color: #ffffff; }
QTabWidget#pcStyle > QTabBar::tab:hover { border-color: @accent; }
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
QPushButton#btOK { background: @selection; border-color: @accent; color: #ffffff; }
QPushButton#btOK:hover { background: #22658f; }
)"));
}

} // namespace

// The resources live in a static library: nothing else would pull them in.
static void InitDesignerResources()
{
    // The macro declares a function of the global namespace, so it cannot be used inside the
    // unnamed namespace above; hence this separate static function.
    Q_INIT_RESOURCE(Designer);
}

// Builds the window, then connects it, and leaves the controls without the theme's values:
// LoadDesignerValues fills them. From then on each change runs through its handler into Edit,
// which applies it to the live overlay and to the theme element in memory; SaveEdits alone asks
// for the file to be written.
TFrmSnvDesigner::TFrmSnvDesigner(TFrmSnvSpect *overlay, ToolWindowHints &toolWindowHints)
    // A tool window of its own: no owner, no taskbar button, only the close box.
    : QWidget(nullptr,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      overlay(overlay)
{
    // Comes before the style sheet, which names images from these resources.
    InitDesignerResources();
    setObjectName(QStringLiteral("FrmSnvDesigner"));
    // An accepted close deletes the object, so it must be created with new, and no pointer to it
    // may be used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    // A QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setFixedSize(ClientWidth, ClientHeight);
    setStyleSheet(DesignerStyleSheet());
    // The handlers need the controls to exist, so building comes first. It also means that filling
    // lists and adding tabs, which emit change signals, reaches none of the handlers connected
    // afterwards.
    FormCreate();
    ConnectHandlers();
    combStyle->setFocus(); // the first control takes the keyboard when the window opens
    ShowTitle();
    // An open designer follows a language change and names the theme it edits.
    connect(&Settings::instance(), &Settings::settingChanged, this, [this](const QString &key) {
        // The title is not a child widget, so a language change needs both steps, while a theme
        // change needs only the title. With this window as context object, the connection ends
        // when the window is destroyed.
        if (key == SettingKey::LangName)
            RetranslateChildren(this);
        if (key == SettingKey::LangName || key == SettingKey::ThemeName)
            ShowTitle();
    });

    CenterOnScreenUnderPointer(this); // fixed at ClientWidth x ClientHeight above
    toolWindowHints.apply(this);
}

// Composed afresh from the translated word and the current theme name, because neither part
// updates itself.
void TFrmSnvDesigner::ShowTitle()
{
    setWindowTitle(Tr("Designer") + QStringLiteral(" — ") + CurrentThemeName);
}

// Covers a window destroyed without a close event; after a normal close the flag is already down.
TFrmSnvDesigner::~TFrmSnvDesigner()
{
    DesignerOpen = false;
}

// Creates the three pages and the button strip, which together set the control pointers that the
// handlers and LoadDesignerValues use without testing them. The layout makes this window the
// parent of everything added, so no control needs deleting by hand.
void TFrmSnvDesigner::FormCreate()
{
    pcDesigner = new QTabWidget;
    pcDesigner->setObjectName(QStringLiteral("pcDesigner"));
    AddTranslatedTab(pcDesigner, CreateSpectrumPage(), QStringLiteral("Spectrum"));
    AddTranslatedTab(pcDesigner, CreateFillPage(), QStringLiteral("Fill Color"));
    AddTranslatedTab(pcDesigner, CreateTopBlockPage(), QStringLiteral("Top Block"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 0);
    layout->setSpacing(0);
    layout->addWidget(pcDesigner, 1);
    layout->addWidget(CreateBottomStrip());
}

// Builds the page from top to bottom: placement, the line group in a grid of its own, then the
// motion rows. Each AddRow appends, so the order of the calls is the order on screen.
QWidget *TFrmSnvDesigner::CreateSpectrumPage()
{
    auto *page = new QWidget;
    auto *grid = MakeGrid(page);
    grid->setContentsMargins(14, 12, 14, 8);

    combStyle = new QComboBox;
    combStyle->setObjectName(QStringLiteral("combStyle"));
    for (const char *text : StyleTexts)
        AddTranslatedItem(combStyle, QString::fromUtf8(text));
    AddRow(grid, "Style", combStyle);
    combSize = new QComboBox;
    combSize->setObjectName(QStringLiteral("combSize"));
    for (const char *text : PlacementTexts)
        AddTranslatedItem(combSize, QString::fromUtf8(text));
    AddRow(grid, "Size", combSize);
    // This row and its label are kept as members because ShowPercent hides both for the full
    // screen.
    tbPer = MakeTrackBar("tbPer", 0, 100);
    lbPer = AddRow(grid, "Size Percent", tbPer, QStringLiteral("(%)"));
    KeepPlaceWhenHidden(tbPer);
    KeepPlaceWhenHidden(lbPer);
    chbExcludeTaskBar = WithTranslatedText(new QCheckBox, "Exclude the taskBar area");
    chbExcludeTaskBar->setObjectName(QStringLiteral("chbExcludeTaskBar"));
    grid->addWidget(chbExcludeTaskBar, grid->rowCount(), 0, 1, 2);

    gbItem = WithTranslatedText(new QGroupBox, "Line");
    gbItem->setObjectName(QStringLiteral("gbItem"));
    auto *line = MakeGrid(gbItem);
    line->setColumnMinimumWidth(0, LabelColumnWidth - 11); // the frame's inset: columns line up
    line->setContentsMargins(10, 10, 10, 8);
    sedtLineSize = MakeDecimalBox("sedtLineSize");
    AddRow(line, "Line Size", sedtLineSize);
    combDash = MakeList("combDash", {"Solid", "Dash", "Dot", "DashDot", "DashDotDot"});
    AddRow(line, "Line Style", combDash);
    tbItemCount = MakeTrackBar("tbItemCount", 2, 4000, TrackScale::Logarithmic);
    AddRow(line, "Line Count", tbItemCount);
    tbItemHeight = MakeTrackBar("tbItemHeight", 0, 100);
    AddRow(line, "Line Length Percent", tbItemHeight, QStringLiteral("(%)"));
    combCap = MakeList("combCap", {"Flat", "Round"});
    AddRow(line, "Line Endpoint", combCap);
    combJoin = MakeList("combJoin", {"Miter", "Round", "Bevel"});
    AddRow(line, "Line Join", combJoin);
    sedtDotSize = MakeDecimalBox("sedtDotSize");
    lbDotSize = AddRow(line, "Dot Size", sedtDotSize);
    lbDotSize->setObjectName(QStringLiteral("lbDotSize"));
    cbcDotColor = MakeColorList("cbcDotColor");
    lbDotColor = AddRow(line, "Dot Color", cbcDotColor);
    lbDotColor->setObjectName(QStringLiteral("lbDotColor"));
    // The casts give the list one element type; the compiler cannot deduce a common one from the
    // different widget classes.
    for (QWidget *widget :
         {static_cast<QWidget *>(sedtDotSize), static_cast<QWidget *>(lbDotSize),
          static_cast<QWidget *>(cbcDotColor), static_cast<QWidget *>(lbDotColor)})
        KeepPlaceWhenHidden(widget);
    // Hidden from the start; LoadDesignerValues and combStyleChange show these rows for the two
    // ring styles with dots. Their place stays reserved, so the fixed window size suits both
    // cases.
    ShowDotSize(false);

    grid->addWidget(gbItem, grid->rowCount(), 0, 1, 2);
    AddMotionRows(grid);
    // rowCount() is the index just past the last row. That empty row takes the spare height and
    // keeps the others together at the top.
    grid->setRowStretch(grid->rowCount(), 1);
    return page;
}

// These two bars are connected here and not in ConnectHandlers. A second connection there would
// run each handler twice for one change.
void TFrmSnvDesigner::AddMotionRows(QGridLayout *grid)
{
    tbSmoothing = MakeTrackBar("tbSmoothing", 0, 100);
    AddRow(grid, "Rise Smoothing", tbSmoothing, QStringLiteral("(%)"));
    tbGravity = MakeTrackBar("tbGravity", 0, 100);
    AddRow(grid, "Fall Gravity", tbGravity, QStringLiteral("(%)"));
    connect(tbSmoothing, &TrackBarEdit::valueChanged, this, &TFrmSnvDesigner::tbSmoothingChange);
    connect(tbGravity, &TrackBarEdit::valueChanged, this, &TFrmSnvDesigner::tbGravityChange);
}

// The inner tabs must be added in the order of FillPageKinds, since only the index links a tab to
// its fill kind: none, solid, gradient, pattern.
QWidget *TFrmSnvDesigner::CreateFillPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(14, 4, 14, 8);
    pcStyle = new QTabWidget;
    pcStyle->setObjectName(QStringLiteral("pcStyle"));
    layout->addWidget(pcStyle);

    // The page is empty but must be there: without it the solid page would be index 0 and select
    // the wrong kind.
    AddTranslatedTab(pcStyle, new QWidget, QStringLiteral("None"));

    auto *solid = new QWidget;
    auto *solidGrid = MakeGrid(solid);
    solidGrid->setContentsMargins(0, 14, 0, 0);
    SolidColorColor = MakeColorList("SolidColorColor");
    AddRow(solidGrid, "Color", SolidColorColor);
    // The alpha sliders start at 1, not 0, so dragging cannot make a colour fully transparent; the
    // "None" page is the way to draw no fill.
    tbSolidAlpha = MakeTrackBar("tbSolidAlpha", 1, 100);
    AddRow(solidGrid, "Alpha", tbSolidAlpha);
    solidGrid->setRowStretch(solidGrid->rowCount(), 1);
    AddTranslatedTab(pcStyle, solid, QStringLiteral("Solid Color"));

    auto *gradient = new QWidget;
    auto *gradientGrid = MakeGrid(gradient);
    gradientGrid->setContentsMargins(0, 14, 0, 0);
    GradientStartColor = MakeColorList("GradientStartColor");
    AddRow(gradientGrid, "Start Color", GradientStartColor);
    tbGradientStartColorAlpha = MakeTrackBar("tbGradientStartColorAlpha", 1, 100);
    AddRow(gradientGrid, "Alpha", tbGradientStartColorAlpha);
    GradientStopColor = MakeColorList("GradientStopColor");
    AddRow(gradientGrid, "End Color", GradientStopColor);
    tbGradientStopColorAlpha = MakeTrackBar("tbGradientStopColorAlpha", 1, 100);
    AddRow(gradientGrid, "Alpha", tbGradientStopColorAlpha);
    GradientStyle = MakeList("GradientStyle", {"Linear Gradient", "Radial Gradient"});
    AddRow(gradientGrid, "Style", GradientStyle);
    GradientDirection = MakeList("GradientDirection",
                                 {"Vertical", "Horizontal", "ForwardDiagonal", "BackwardDiagonal"});
    AddRow(gradientGrid, "Direction", GradientDirection);
    gradientGrid->setRowStretch(gradientGrid->rowCount(), 1);
    AddTranslatedTab(pcStyle, gradient, QStringLiteral("Gradient Color"));

    auto *pattern = new QWidget;
    auto *patternGrid = MakeGrid(pattern);
    patternGrid->setContentsMargins(0, 14, 0, 0);
    PatternColor = MakeColorList("PatternColor");
    AddRow(patternGrid, "Color", PatternColor);
    tbPatternColorAlpha = MakeTrackBar("tbPatternColorAlpha", 1, 100);
    AddRow(patternGrid, "Alpha", tbPatternColorAlpha);
    PatternStyle = new QComboBox;
    PatternStyle->setObjectName(QStringLiteral("PatternStyle"));
    PatternStyle->setMaxVisibleItems(16);
    // The item index is the hatch style number stored in the theme, so all styles are added in
    // order and none may be skipped.
    for (int style = 0; style < HatchStyleCount; ++style)
        PatternStyle->addItem(HatchIcon(style), QLatin1String(HatchNames[style]));
    AddRow(patternGrid, "Style", PatternStyle);
    patternGrid->setRowStretch(patternGrid->rowCount(), 1);
    AddTranslatedTab(pcStyle, pattern, QStringLiteral("Pattern"));
    return page;
}

// The check box takes row 0 by hand and spans both columns; the rows from AddRow follow from row
// 1.
QWidget *TFrmSnvDesigner::CreateTopBlockPage()
{
    auto *page = new QWidget;
    auto *grid = MakeGrid(page);
    chbTopBlock = WithTranslatedText(new QCheckBox, "Display Top Block");
    chbTopBlock->setObjectName(QStringLiteral("chbTopBlock"));
    grid->addWidget(chbTopBlock, 0, 0, 1, 2);
    sedtBlockSize = MakeDecimalBox("sedtBlockSize");
    AddRow(grid, "Block Size", sedtBlockSize);
    sedtBlockSpeed = new QSpinBox;
    sedtBlockSpeed->setObjectName(QStringLiteral("sedtBlockSpeed"));
    sedtBlockSpeed->setRange(1, 9999);
    sedtBlockSpeed->setFixedWidth(110);
    AddRow(grid, "Block Fall Speed", sedtBlockSpeed);
    combBlockCap = MakeList("combBlockCap", {"Flat", "Round"});
    AddRow(grid, "Block Endpoint", combBlockCap);
    cbcBlockColor = MakeColorList("cbcBlockColor");
    AddRow(grid, "Color", cbcBlockColor);
    tbBlockColorAlpha = MakeTrackBar("tbBlockColorAlpha", 1, 100);
    AddRow(grid, "Alpha", tbBlockColorAlpha);
    grid->setRowStretch(grid->rowCount(), 1);
    return page;
}

// The stretch in front takes the free width and pushes both buttons to the right edge.
QWidget *TFrmSnvDesigner::CreateBottomStrip()
{
    auto *strip = new QWidget;
    strip->setFixedHeight(48);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addStretch(1);
    btOK = WithTranslatedText(new QPushButton, "Save");
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);
    btClose = WithTranslatedText(new QPushButton, "Close");
    btClose->setObjectName(QStringLiteral("btClose"));
    row->addWidget(btOK);
    row->addWidget(btClose);
    return strip;
}

// A colour list and its alpha slider share one handler, because the stored colour combines both.
// The lists' colorChanged reports only choices of the user, but the other signals also fire when
// the program sets a value. The handlers cannot tell these apart, so code that fills controls must
// set loading first.
void TFrmSnvDesigner::ConnectHandlers()
{
    using D = TFrmSnvDesigner;
    connect(btOK, &QPushButton::clicked, this, &D::btOKClick);
    connect(btClose, &QPushButton::clicked, this, &D::btCloseClick);
    connect(combStyle, &QComboBox::currentIndexChanged, this, &D::combStyleChange);
    connect(combSize, &QComboBox::currentIndexChanged, this, &D::combSizeChange);
    connect(tbPer, &TrackBarEdit::valueChanged, this, &D::tbPerChange);
    connect(chbExcludeTaskBar, &QCheckBox::toggled, this, &D::chbExcludeTaskBarClick);
    connect(tbItemCount, &TrackBarEdit::valueChanged, this, &D::tbItemCountChange);
    connect(tbItemHeight, &TrackBarEdit::valueChanged, this, &D::tbItemHeightChange);
    connect(sedtLineSize, &QDoubleSpinBox::valueChanged, this, &D::sedtLineSizeChange);
    connect(sedtDotSize, &QDoubleSpinBox::valueChanged, this, &D::sedtDotSizeChange);
    connect(chbTopBlock, &QCheckBox::toggled, this, &D::chbTopBlockClick);
    connect(sedtBlockSize, &QDoubleSpinBox::valueChanged, this, &D::sedtBlockSizeChange);
    connect(sedtBlockSpeed, &QSpinBox::valueChanged, this, &D::sedtBlockSpeedChange);
    // Connected only after the tabs exist: adding the first tab to a QTabWidget emits
    // currentChanged(0), which would switch the line to no fill.
    connect(pcStyle, &QTabWidget::currentChanged, this, &D::pcStyleChange);
    connect(SolidColorColor, &ColorComboBox::colorChanged, this, &D::SolidColorColorChange);
    connect(tbSolidAlpha, &TrackBarEdit::valueChanged, this, &D::SolidColorColorChange);
    connect(cbcDotColor, &ColorComboBox::colorChanged, this, &D::cbcDotColorChange);
    connect(GradientStartColor, &ColorComboBox::colorChanged, this, &D::GradientStartColorChange);
    connect(tbGradientStartColorAlpha, &TrackBarEdit::valueChanged, this,
            &D::GradientStartColorChange);
    connect(GradientStopColor, &ColorComboBox::colorChanged, this, &D::GradientStopColorChange);
    connect(tbGradientStopColorAlpha, &TrackBarEdit::valueChanged, this,
            &D::GradientStopColorChange);
    connect(GradientStyle, &QComboBox::currentIndexChanged, this, &D::GradientStyleChange);
    connect(GradientDirection, &QComboBox::currentIndexChanged, this, &D::GradientDirectionChange);
    connect(PatternColor, &ColorComboBox::colorChanged, this, &D::PatternColorChange);
    connect(tbPatternColorAlpha, &TrackBarEdit::valueChanged, this, &D::PatternColorChange);
    connect(PatternStyle, &QComboBox::currentIndexChanged, this, &D::PatternStyleChange);
    connect(combCap, &QComboBox::currentIndexChanged, this, &D::combCapChange);
    connect(combJoin, &QComboBox::currentIndexChanged, this, &D::combJoinChange);
    connect(combDash, &QComboBox::currentIndexChanged, this, &D::combDashChange);
    connect(cbcBlockColor, &ColorComboBox::colorChanged, this, &D::cbcBlockColorChange);
    connect(tbBlockColorAlpha, &TrackBarEdit::valueChanged, this, &D::cbcBlockColorChange);
    connect(combBlockCap, &QComboBox::currentIndexChanged, this, &D::combBlockCapChange);
}

// Labels and controls are switched together, since a label does not hide with its buddy.
void TFrmSnvDesigner::ShowDotSize(bool shown)
{
    lbDotSize->setVisible(shown);
    sedtDotSize->setVisible(shown);
    lbDotColor->setVisible(shown);
    cbcDotColor->setVisible(shown);
}

// The percentage is offered for every placement except 0, the full screen.
void TFrmSnvDesigner::ShowPercent(bool shown)
{
    lbPer->setVisible(shown);
    tbPer->setVisible(shown);
}

// Copies the overlay's state into the controls. While loading is set, Ready() is false, so the
// signals raised here change neither the theme nor unsavedEdits. A value outside a control's range
// is shown clamped, but the overlay and the theme keep the real one until that control is edited.
void TFrmSnvDesigner::LoadDesignerValues()
{
    loading = true;
    // Resets the flag on every way out, including the early return below and an exception. Left
    // set, it would make Edit ignore all further input.
    const auto done = qScopeGuard([this] { loading = false; });
    if (!overlay || !overlay->SpectrumElement())
        return;
    TwsSpect &spectrum = overlay->Spectrum();

    combStyle->setCurrentIndex(spectrum.Style());
    combSize->setCurrentIndex(overlay->AlignStyle);
    // Called directly, because combSizeChange does nothing while loading is set. The dot rows
    // below need the same.
    ShowPercent(overlay->AlignStyle != 0);
    tbPer->setValue(overlay->AlignPercent);
    chbExcludeTaskBar->setChecked(overlay->ExcludeTaskBarArea);

    tbItemHeight->setValue(spectrum.ItemHeight());
    tbItemCount->setValue(spectrum.ItemCount());
    tbSmoothing->setValue(spectrum.Smoothing());
    tbGravity->setValue(spectrum.Gravity());
    sedtLineSize->setValue(spectrum.LineSize());
    sedtDotSize->setValue(spectrum.DotSize());
    ShowDotSize(spectrum.Style() == spRingLineDotOut || spectrum.Style() == spRingLineDotIn);

    chbTopBlock->setChecked(spectrum.IsDisplayBlock());
    sedtBlockSize->setValue(spectrum.BlockSize());
    sedtBlockSpeed->setValue(spectrum.BlockSpeed());

    const TvxPen &linePen = spectrum.LinePen();
    const TvxPen &blockPen = spectrum.BlockPen();
    if (const int page = FillPageOfKind(linePen.Style()); page >= 0)
        pcStyle->setCurrentIndex(page); // a bitmap fill has no page: the page stays
    ShowLineColors();
    // Of the block pen's colours only the solid one has controls, so its fill kind is not looked
    // at.
    ShowColor(cbcBlockColor, tbBlockColorAlpha, blockPen.SolidColor());

    GradientStyle->setCurrentIndex(linePen.Gradient().Style());
    GradientDirection->setCurrentIndex(linePen.Gradient().Direction());
    PatternStyle->setCurrentIndex(linePen.PatternStyle());
    combCap->setCurrentIndex(linePen.Cap());
    combJoin->setCurrentIndex(linePen.Join());
    combDash->setCurrentIndex(linePen.Dash());
    combBlockCap->setCurrentIndex(blockPen.Cap());
}

// Brings all colour controls of the line up to date with the pen, including those on pages not in
// view. The overlay is used untested: callers check it first.
void TFrmSnvDesigner::ShowLineColors()
{
    // Remembers the old state instead of clearing the flag at the end. Called from
    // LoadDesignerValues, it must leave loading set, because more controls are filled afterwards;
    // called from a handler, it returns to false.
    const bool wasLoading = std::exchange(loading, true);
    const TvxPen &linePen = overlay->Spectrum().LinePen();
    ShowColor(SolidColorColor, tbSolidAlpha, linePen.SolidColor());
    // The dots have no colour of their own: this list shows the pen's solid colour, without its
    // alpha.
    cbcDotColor->setColor(linePen.SolidColor() & 0x00FFFFFFu);
    ShowColor(GradientStartColor, tbGradientStartColorAlpha, linePen.Gradient().StartColor());
    ShowColor(GradientStopColor, tbGradientStopColorAlpha, linePen.Gradient().StopColor());
    ShowColor(PatternColor, tbPatternColorAlpha, linePen.PatternColor());
    loading = wasLoading;
}

// Raises the flag that closeEvent and the destructor lower.
void TFrmSnvDesigner::showEvent(QShowEvent *event)
{
    DesignerOpen = true;
    QWidget::showEvent(event);
}

// Each way of closing ends here: the buttons, Escape and the title bar. Unsaved edits bring a
// question first, and ignoring the event keeps the window open with its edits intact. After a
// successful save unsavedEdits is false, so closing from the Save button does not ask.
void TFrmSnvDesigner::closeEvent(QCloseEvent *event)
{
    if (unsavedEdits && Ready()) {
        switch (ShowMessageBox(Tr("Save the changes to this theme?"), mbSaveDiscardCancel)) {
        // The break leaves the switch and lets the close go on. A save that failed or was declined
        // falls through to ignore(), so the edits are not lost with the window.
        case mrSave:
            if (SaveEdits())
                break;
            event->ignore();
            return;
        case mrDiscard:
            // The edits were applied to the overlay as they were made, so forgetting them takes a
            // reload and not just the cleared flag.
            unsavedEdits = false;
            overlay->ReloadTheme();
            break;
        default:
            event->ignore();
            return;
        }
    }
    // Lowered now because WA_DeleteOnClose destroys the window only after this event; the overlay
    // call below already runs with the designer counted as closed.
    DesignerOpen = false;
    if (overlay)
        overlay->AssertOverlayStyle();
    QWidget::closeEvent(event); // accepted: the window is destroyed
}

// A plain QWidget does not close on Escape as a QDialog does. Going through close() keeps the
// question about unsaved edits. Escape with a modifier is passed on.
void TFrmSnvDesigner::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Tests the overlay before asking it for the element, so the order matters. It guards each edit
// and also the steps the handlers take after one.
bool TFrmSnvDesigner::Ready() const
{
    // The element is looked up on every edit: a theme loaded meanwhile is the one edited.
    return !loading && overlay && overlay->SpectrumElement();
}

// The one path for changes from the controls: the work gets the live spectrum and the theme
// element and must update both, or the screen and the saved file would differ. It runs at once,
// inside this call, and may start a nested Edit, as combStyleChange does when it moves the length
// slider.
template<typename Work>
void TFrmSnvDesigner::Edit(Work work)
{
    if (!Ready())
        return;
    TwsSpect &spectrum = overlay->Spectrum();
    // The handlers are called from Qt's event loop, and an exception must not leave a slot, so
    // everything is caught here.
    try {
        work(spectrum, overlay->SpectrumElement());
        unsavedEdits = true;
    } catch (...) {
        // What was applied stays; the overlay keeps running.
        qCWarning(lcThemes) << "a designer edit failed part-way; what it applied stays";
    }
    spectrum.Repaint(); // shown now, not only with the next sound
}

// Ready() must be asked first, because SaveEdits uses the overlay without a test. When the save
// does not succeed the window stays open.
void TFrmSnvDesigner::btOKClick()
{
    if (Ready() && SaveEdits())
        close();
}

// Returns true only when the file was written, and only then clears unsavedEdits. The question
// appears just for a file changed on disk; any answer but OK leaves that file alone and counts as
// not saved.
bool TFrmSnvDesigner::SaveEdits()
{
    if (overlay->ThemeFileChangedOnDisk()
        && ShowMessageBox(Tr("The theme file was changed by another program since it was opened. "
                             "Replace it with the designer's edits?"),
                          mbCautiousConfirm)
            != mrOk)
        return false;
    const FileWriteResult saved = overlay->SaveThemeFile();
    if (saved) {
        unsavedEdits = false;
        return true;
    }
    // The old file is still whole; the edits stay here for another try.
    qCWarning(lcThemes) << "theme not saved:" << saved.reason();
    ShowMessageBox(Tr("Can not save the theme file") + QStringLiteral(":\n") + CurrentThemeFile,
                   mbError);
    return false;
}

// Does not save or discard by itself; closeEvent asks about that.
void TFrmSnvDesigner::btCloseClick()
{
    close();
}

// Applies the style first, then adjusts the length for the outward rings, then shows or hides the
// dot rows. An index of -1 means no entry is selected and has no style to apply.
void TFrmSnvDesigner::combStyleChange()
{
    Edit([this](TwsSpect &spectrum, pugi::xml_node element) {
        const int style = combStyle->currentIndex();
        if (style < 0)
            return;
        spectrum.SetStyle(TSpectStyle(style));
        if (style == spRingLineOut || style == spRingLineDotOut) {
            // Rings outwards need room inside: half length is where they start.
            if (spectrum.ItemHeight() <= 100)
                spectrum.SetItemHeight(50);
            // If the slider stood at 80, moving it to 50 emits valueChanged, and
            // tbItemHeightChange writes the 50 in a nested Edit. A theme length of 250 is shown at
            // the slider's end, 100; setting 250 again moves nothing, so the 250 is kept.
            tbItemHeight->setValue(spectrum.ItemHeight()); // records it when the slider moves
        }
        ShowDotSize(style == spRingLineDotOut || style == spRingLineDotIn);
        WriteThemeInteger(element, ThemeAttrs::Style, style);
    });
}

// The field is set before PlaceWindow, which takes no argument and can only work from the
// overlay's own state. The two handlers below keep the same order.
void TFrmSnvDesigner::combSizeChange()
{
    Edit([this](TwsSpect &, pugi::xml_node element) {
        const int alignStyle = combSize->currentIndex();
        if (alignStyle < 0)
            return;
        ShowPercent(alignStyle != 0);
        overlay->AlignStyle = alignStyle;
        overlay->PlaceWindow();
        overlay->AssertOverlayStyle();
        WriteThemeInteger(element, ThemeAttrs::AlignStyle, alignStyle);
    });
}

// Reachable only while a placement other than the full screen shows the row.
void TFrmSnvDesigner::tbPerChange()
{
    Edit([this](TwsSpect &, pugi::xml_node element) {
        overlay->AlignPercent = tbPer->value();
        overlay->PlaceWindow();
        overlay->AssertOverlayStyle();
        WriteThemeInteger(element, ThemeAttrs::AlignPercent, overlay->AlignPercent);
    });
}

void TFrmSnvDesigner::chbExcludeTaskBarClick()
{
    Edit([this](TwsSpect &, pugi::xml_node element) {
        overlay->ExcludeTaskBarArea = chbExcludeTaskBar->isChecked();
        overlay->PlaceWindow();
        overlay->AssertOverlayStyle();
        WriteThemeBool(element, ThemeAttrs::ExcludeTaskBarArea, overlay->ExcludeTaskBarArea);
    });
}

// Writes back what the spectrum reports, not what the slider said, so the theme records the value
// the setter really accepted. The numeric handlers that follow do the same.
void TFrmSnvDesigner::tbItemCountChange()
{
    Edit([this](TwsSpect &spectrum, pugi::xml_node element) {
        spectrum.SetItemCount(tbItemCount->value());
        WriteThemeInteger(element, ThemeAttrs::ItemCount, spectrum.ItemCount());
    });
}

// Also runs when combStyleChange moves the slider for an outward ring, and is what records that
// new length in the theme.
void TFrmSnvDesigner::tbItemHeightChange()
{
    Edit([this](TwsSpect &spectrum, pugi::xml_node element) {
        spectrum.SetItemHeight(tbItemHeight->value());
        WriteThemeInteger(element, ThemeAttrs::ItemHeight, spectrum.ItemHeight());
    });
}

// Runs on each step while the slider is dragged, so the effect shows during the drag.
void TFrmSnvDesigner::tbSmoothingChange()
{
    Edit([this](TwsSpect &spectrum, pugi::xml_node element) {
        spectrum.SetSmoothing(tbSmoothing->value());
        WriteThemeInteger(element, ThemeAttrs::Smoothing, spectrum.Smoothing());
    });
}

void TFrmSnvDesigner::tbGravityChange()
{
    Edit([this](TwsSpect &spectrum, pugi::xml_node element) {
        spectrum.SetGravity(tbGravity->value());
        WriteThemeInteger(element, ThemeAttrs::Gravity, spectrum.Gravity());
    });
}

// The box works in double and the spectrum in float; the theme gets the float read back from the
// spectrum.
void TFrmSnvDesigner::sedtLineSizeChange()
{
    Edit([this](TwsSpect &spectrum, pugi::xml_node element) {
        spectrum.SetLineSize(float(sedtLineSize->value())); // the pens keep the whole pixels
        WriteThemeFloat(element, ThemeAttrs::LineSize, spectrum.LineSize());
    });
}

void TFrmSnvDesigner::sedtDotSizeChange()
{
    Edit([this](TwsSpect &spectrum, pugi::xml_node element) {
        spectrum.SetDotSize(float(sedtDotSize->value()));
        WriteThemeFloat(element, ThemeAttrs::DotSize, spectrum.DotSize());
    });
}

// Turns only the display on or off; the block's size, speed and colour stay in the theme for when
// it is shown again.
void TFrmSnvDesigner::chbTopBlockClick()
{
    Edit([this](TwsSpect &spectrum, pugi::xml_node element) {
        spectrum.SetIsDisplayBlock(chbTopBlock->isChecked());
        WriteThemeBool(element, ThemeAttrs::IsDisplayBlock, spectrum.IsDisplayBlock());
    });
}

void TFrmSnvDesigner::sedtBlockSizeChange()
{
    Edit([this](TwsSpect &spectrum, pugi::xml_node element) {
        spectrum.SetBlockSize(float(sedtBlockSize->value()));
        WriteThemeFloat(element, ThemeAttrs::BlockSize, spectrum.BlockSize());
    });
}

void TFrmSnvDesigner::sedtBlockSpeedChange()
{
    Edit([this](TwsSpect &spectrum, pugi::xml_node element) {
        spectrum.SetBlockSpeed(sedtBlockSpeed->value());
        WriteThemeInteger(element, ThemeAttrs::BlockSpeed, spectrum.BlockSpeed());
    });
}

// The order inside is fixed: CarryLineColor compares the new kind with the pen's present style, so
// SetStyle must follow it. Reversed, both would be equal and no colour would be carried.
void TFrmSnvDesigner::pcStyleChange()
{
    Edit([this](TwsSpect &spectrum, pugi::xml_node element) {
        TvxPen &pen = spectrum.LinePen();
        const TvxBrushStyle kind = FillKindOfPage(pcStyle->currentIndex());
        CarryLineColor(pen, kind, element);
        pen.SetStyle(kind);
        WriteThemeInteger(element, {LinePen, PenStyle}, pen.Style());
    });
    // Carrying may have given the new page's colours other values, so the controls are refreshed.
    // Edit may have done nothing at all, hence the second test before the overlay is used.
    if (Ready())
        ShowLineColors();
}

// Serves the list and the slider: whichever moved, both are read and joined into one colour with
// alpha.
void TFrmSnvDesigner::SolidColorColorChange()
{
    Edit([this](TwsSpect &spectrum, pugi::xml_node element) {
        TvxPen &pen = spectrum.LinePen();
        pen.SetSolidColor(ColorWithAlphaPercent(SolidColorColor->color(), tbSolidAlpha->value()));
        WriteThemeText(element, {LinePen, PenColor}, ColorToList(pen.SolidColor()));
    });
    // The dots use this same colour, so their list follows. setColor emits nothing, so the two
    // handlers do not call each other in a loop.
    if (Ready())
        cbcDotColor->setColor(overlay->Spectrum().LinePen().SolidColor() & 0x00FFFFFFu);
}

// Changes the pen's solid colour too, but takes only red, green and blue from the list. A pen of
// 0x80112233 and a choice of 0xFFFF0000 give 0x80FF0000.
void TFrmSnvDesigner::cbcDotColorChange()
{
    Edit([this](TwsSpect &spectrum, pugi::xml_node element) {
        TvxPen &pen = spectrum.LinePen();
        const TvxColor alpha = pen.SolidColor() & 0xFF000000u; // the dots keep their alpha
        pen.SetSolidColor(alpha | (cbcDotColor->color() & 0x00FFFFFFu));
        WriteThemeText(element, {LinePen, PenColor}, ColorToList(pen.SolidColor()));
    });
    // The solid page shows the same colour and must follow. ShowLineColors sets loading, so its
    // slider does not start another edit.
    if (Ready())
        ShowLineColors();
}

// Changes one end of the gradient only; the colour at the other end and its attribute are left as
// they are.
void TFrmSnvDesigner::GradientStartColorChange()
{
    Edit([this](TwsSpect &spectrum, pugi::xml_node element) {
        TvxGradient &gradient = spectrum.LinePen().Gradient();
        gradient.SetStartColor(
            ColorWithAlphaPercent(GradientStartColor->color(), tbGradientStartColorAlpha->value()));
        WriteThemeText(element, {LinePen, PenGradientStartColor},
                       ColorToList(gradient.StartColor()));
    });
}

// A stop colour with alpha 0, as CarryLineColor makes it, stands at 1 on the slider. Choosing
// another colour in the list therefore stores it with 1 percent.
void TFrmSnvDesigner::GradientStopColorChange()
{
    Edit([this](TwsSpect &spectrum, pugi::xml_node element) {
        TvxGradient &gradient = spectrum.LinePen().Gradient();
        gradient.SetStopColor(
            ColorWithAlphaPercent(GradientStopColor->color(), tbGradientStopColorAlpha->value()));
        WriteThemeText(element, {LinePen, PenGradientStopColor}, ColorToList(gradient.StopColor()));
    });
}

// The index is the TvxGradientStyle number, 0 for linear and 1 for radial by the order of the
// list.
void TFrmSnvDesigner::GradientStyleChange()
{
    Edit([this](TwsSpect &spectrum, pugi::xml_node element) {
        const int style = GradientStyle->currentIndex();
        if (style < 0)
            return;
        spectrum.LinePen().Gradient().SetStyle(TvxGradientStyle(style));
        WriteThemeInteger(element, {LinePen, PenGradientStyle}, style);
    });
}

// The list order gives the direction number, so "Horizontal" passes 1. Without a selection the
// gradient is left alone.
void TFrmSnvDesigner::GradientDirectionChange()
{
    Edit([this](TwsSpect &spectrum, pugi::xml_node element) {
        const int direction = GradientDirection->currentIndex();
        if (direction < 0)
            return;
        TvxGradient &gradient = spectrum.LinePen().Gradient();
        ApplyGradientDirection(gradient, direction); // new start and stop positions too
        WriteThemeInteger(element, {LinePen, PenGradientDirection}, gradient.Direction());
    });
}

// The pattern colour is kept apart from the solid one, so editing it does not change the dots or
// the solid page.
void TFrmSnvDesigner::PatternColorChange()
{
    Edit([this](TwsSpect &spectrum, pugi::xml_node element) {
        TvxPen &pen = spectrum.LinePen();
        pen.SetPatternColor(
            ColorWithAlphaPercent(PatternColor->color(), tbPatternColorAlpha->value()));
        WriteThemeText(element, {LinePen, PenPatternColor}, ColorToList(pen.PatternColor()));
    });
}

// The index goes to the pen unchanged, as the list holds the hatches in the order of their
// numbers.
void TFrmSnvDesigner::PatternStyleChange()
{
    Edit([this](TwsSpect &spectrum, pugi::xml_node element) {
        const int style = PatternStyle->currentIndex();
        if (style < 0)
            return;
        spectrum.LinePen().SetPatternStyle(style);
        WriteThemeInteger(element, {LinePen, PenPatternStyle}, style);
    });
}

// The test for -1 keeps a cast of "no entry" out of the pen; the join, dash and block cap handlers
// have it for the same reason.
void TFrmSnvDesigner::combCapChange()
{
    Edit([this](TwsSpect &spectrum, pugi::xml_node element) {
        if (combCap->currentIndex() < 0)
            return;
        spectrum.LinePen().SetCap(TvxStrokeCap(combCap->currentIndex()));
        WriteThemeInteger(element, {LinePen, PenCap}, spectrum.LinePen().Cap());
    });
}

// The entries stand for 0 to 2, and the number written is read back from the pen.
void TFrmSnvDesigner::combJoinChange()
{
    Edit([this](TwsSpect &spectrum, pugi::xml_node element) {
        if (combJoin->currentIndex() < 0)
            return;
        spectrum.LinePen().SetJoin(TvxStrokeJoin(combJoin->currentIndex()));
        WriteThemeInteger(element, {LinePen, PenJoin}, spectrum.LinePen().Join());
    });
}

// "DashDot" is the fourth entry, so it is cast and stored as 3.
void TFrmSnvDesigner::combDashChange()
{
    Edit([this](TwsSpect &spectrum, pugi::xml_node element) {
        if (combDash->currentIndex() < 0)
            return;
        spectrum.LinePen().SetDash(TvxStrokeDash(combDash->currentIndex()));
        WriteThemeInteger(element, {LinePen, PenDash}, spectrum.LinePen().Dash());
    });
}

// Writes under the block pen's element path, not the line pen's. The same attribute name,
// PenColor, serves both, so the first part of the path is what keeps them apart.
void TFrmSnvDesigner::cbcBlockColorChange()
{
    Edit([this](TwsSpect &spectrum, pugi::xml_node element) {
        TvxPen &pen = spectrum.BlockPen();
        pen.SetSolidColor(
            ColorWithAlphaPercent(cbcBlockColor->color(), tbBlockColorAlpha->value()));
        WriteThemeText(element, {BlockPen, PenColor}, ColorToList(pen.SolidColor()));
    });
}

// Independent of the line's endpoint: the two lists have the same entries but set different pens.
void TFrmSnvDesigner::combBlockCapChange()
{
    Edit([this](TwsSpect &spectrum, pugi::xml_node element) {
        if (combBlockCap->currentIndex() < 0)
            return;
        spectrum.BlockPen().SetCap(TvxStrokeCap(combBlockCap->currentIndex()));
        WriteThemeInteger(element, {BlockPen, PenCap}, spectrum.BlockPen().Cap());
    });
}
