// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/themes/ThemeDesignerWindow.h"

#include "core/art/HudPalette.h"
#include "core/scene/HatchTiles.h"
#include "core/spectrum/ColorText.h"
#include "core/themes/DesignerColors.h"
#include "core/themes/ThemeAttributes.h"
#include "core/themes/ThemeLook.h"
#include "core/themes/ThemeXml.h"
#include "foundation/Logging.h"
#include "foundation/Settings.h"
#include "foundation/SettingsStore.h"
#include "foundation/Translation.h"
#include "platform/ToolWindowHints.h"
#include "ui/spectrum/OverlayWindow.h"
#include "ui/themes/DesignerControls.h"
#include "ui/themes/PlaceClearOfOverlay.h"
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
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <initializer_list>

namespace {

using namespace ThemeAttrs;

// makeGrid gives this width to the label column of each page, so the controls start at the same x
// on all tabs. The grid inside the line group takes a little less to make up for the frame.
constexpr int LabelColumnWidth = 165;

// The position in the list is the stored value: the style binding casts the chosen index to the
// type of ThemeLook::style, and shows a style by using it as the index. Entry 6, "RingLine with
// Dot Out", is style 6, so entries can't be reordered or inserted without changing what is written
// to the theme.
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
// The index is the placement's alignStyle. Entry 0, "Full Screen", has to stay first, because the
// percent row is shown exactly when alignStyle is not 0.
const char *const PlacementTexts[] = {
    "Full Screen",  "Screen Bottom", "Screen Top",         "Screen Left",
    "Screen Right", "Screen Center", "Screen Horz Center", "Screen Vert Center",
};
// Numbered as the hatch styles of theme files; the names are translation keys.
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

// Searches the table for the page of a kind. A kind without a page gives -1, which the caller has
// to test before using it as a tab index.
int fillPageOfKind(FillKind kind)
{
    // The 4 is the length of FillPageKinds here and in fillKindOfPage. A new fill page needs a
    // table entry, a new limit in both functions and a tab at the same position in createFillPage.
    for (int page = 0; page < 4; ++page)
        if (FillPageKinds[page] == kind)
            return page;
    return -1;
}

// The reverse of fillPageOfKind. An index outside the table, such as the -1 of a tab widget
// without a current tab, falls back to Solid instead of reading past the array.
FillKind fillKindOfPage(int page)
{
    return page >= 0 && page < 4 ? FillPageKinds[page] : FillKind::Solid;
}

// Translates once, for text used at this moment. The result is not tied to a widget, so text that
// stays visible, like the window title, has to be built again when the language changes.
QString Tr(const char *text)
{
    return translate(QString::fromUtf8(text));
}

// For lists bound with bindChoice the order of the texts matters: the index of an entry is cast
// straight to the enum value it stands for.
QComboBox *makeList(const char *name, std::initializer_list<const char *> texts)
{
    auto *list = new QComboBox;
    list->setObjectName(QLatin1String(name));
    for (const char *text : texts)
        addTranslatedItem(list, QString::fromUtf8(text));
    return list;
}

// The box clamps what it is given to 1..9999 and rounds it to one decimal. A theme value of 0.5 is
// shown as 1, but the theme keeps 0.5 until the user edits the box, since filling the controls
// records nothing.
QDoubleSpinBox *makeDecimalBox(const char *name)
{
    auto *box = new QDoubleSpinBox;
    box->setObjectName(QLatin1String(name));
    box->setRange(1, 9999);
    box->setDecimals(1);
    box->setFixedWidth(110);
    return box;
}

// A logarithmic scale needs a minimum above 0; TrackBarEdit falls back to a linear one otherwise.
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

// Draws the hatch as a 16 x 16 icon by repeating its 8 x 8 tile twice in each direction. The tile
// pointer is used without a test, so style has to be a hatch number from 0 to HatchStyleCount - 1,
// as in the loop that fills the pattern list.
QIcon hatchIcon(int style)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(26, 30, 44));
    const HatchTile &tile = *hatchTileOf(style);
    // Each tile row is one byte with the leftmost pixel in the highest bit. For x = 10 the column
    // is 10 % 8 = 2 and the mask 0x80 >> 2 = 0x20. A clear bit leaves the background colour.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (tile[y % 8] & (0x80 >> (x % 8)))
                image.setPixel(x, y, qRgb(223, 230, 245));
    return QIcon(QPixmap::fromImage(image));
}

// Gives every page the same two columns: labels at a fixed minimum width, and controls taking all
// the remaining width. Callers may override the margins afterwards.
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
    // The row is taken from the grid's current end, so the order of the addRow calls is the order
    // on screen. An empty QGridLayout already reports one row, so the first call fills row 1 and
    // leaves row 0 free, where the Top Block page puts its check box.
    const int row = grid->rowCount();
    auto *label = new QLabel;
    setTranslatedText(label, QString::fromUtf8(key), suffix);
    label->setBuddy(control);
    grid->addWidget(label, row, 0);
    // setFixedWidth lowers maximumWidth, to 110 for the number boxes, and that is how a
    // fixed-width control is recognised. With no horizontal alignment the other controls stretch
    // over the column.
    grid->addWidget(
        control, row, 1,
        Qt::AlignVCenter
            | (control->maximumWidth() < QWIDGETSIZE_MAX ? Qt::AlignLeft : Qt::Alignment()));
    return label;
}

// Hidden rows keep their place, so the rows below do not jump.
void keepPlaceWhenHidden(QWidget *widget)
{
    // sizePolicy() returns a copy, so the changed policy has to be set again to take effect.
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

// The colour the line pen shows now, by its fill kind.
Argb shownLineColor(const PenLook &pen)
{
    // A gradient is represented by its start colour. The default branch also covers None, which
    // shows no colour; carryLineColor returns before asking in that case.
    switch (pen.fill) {
    case FillKind::Gradient:
        return pen.gradientStart;
    case FillKind::Pattern:
        return pen.patternColor;
    default:
        return pen.color;
    }
}

// A switch to a fill kind whose colours the theme never set starts from the
// colour shown now, so the bars keep their colour instead of the kind's
// default green. Colours the theme sets are kept as they are.
void carryLineColor(ThemeLook &look, FillKind kind, pugi::xml_node element)
{
    PenLook &pen = look.linePen;
    // Asks the theme's element, not the look: the look holds some colour in every field, so only
    // the element tells a colour the theme sets from a default.
    const auto unset
        = [element](const ThemeField &field) { return !findAttr(element, field.name()); };
    // The edit that runs this belongs to the pen's fill kind, and editAttribute writes just that
    // one field. Colours changed on the side have to be written here, or they would show on the
    // overlay but be missing from the saved theme.
    const auto record
        = [&](const ThemeField &field) { writeThemeLookAttribute(element, look, field); };
    // pen.fill still has to be the old kind here, so the caller assigns the new one only
    // afterwards. With the old value gone, every switch would look like no change. From None there
    // is no visible colour to carry over.
    if (kind == pen.fill || pen.fill == FillKind::None)
        return;
    const Argb color = shownLineColor(pen);
    if (kind == FillKind::Solid && unset({LinePen, PenColor})) {
        pen.color = color;
        record({LinePen, PenColor});
    } else if (kind == FillKind::Pattern && unset({LinePen, PenPatternColor})) {
        pen.patternColor = color;
        record({LinePen, PenPatternColor});
    } else if (kind == FillKind::Gradient && unset({LinePen, PenGradientStartColor})
               && unset({LinePen, PenGradientStopColor})) {
        // Like the default gradient: the colour fading out along the direction.
        pen.gradientStart = color;
        // Clearing the top byte keeps the hue and makes it fully transparent: a start of
        // 0xFF3366CC gives a stop of 0x003366CC. This branch runs only when both ends are unset,
        // so a theme that sets just one of them keeps both as they are.
        pen.gradientStop = color & 0x00FFFFFFu;
        record({LinePen, PenGradientStartColor});
        record({LinePen, PenGradientStopColor});
    }
}

// Splits one ARGB value over its two controls: 0x803366CC puts 0x3366CC in the list and the
// percentage for 128 on the slider. The list stays silent, but the slider emits valueChanged when
// it moves, so this has to run while m_loading is set, or showing a colour would count as editing
// it.
void showColor(ColorComboBox *list, TrackBarEdit *alpha, Argb color)
{
    list->setColor(color & 0x00FFFFFFu);
    alpha->setValue(percentFromAlpha(int(color >> 24))); // the slider raises 0 to its minimum
}

// The selectors match object names set in this file, such as pageTabs, fillTabs and saveButton;
// renaming a widget silently drops its styling. @accent and @selection are not Qt style syntax, so
// the text has to pass through withHudAccent before Qt gets it.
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
    // Q_INIT_RESOURCE can't be used inside a namespace, which is why this function is a plain
    // static one outside the unnamed namespace above.
    Q_INIT_RESOURCE(Designer);
}

// Builds the controls first and connects them second, so values set during construction start no
// edits. The controls keep their starting values until loadDesignerValues fills them from the
// overlay.
ThemeDesignerWindow::ThemeDesignerWindow(Settings &settings, OverlayWindow *overlay,
                                         ToolWindowHints &toolWindowHints)
    // A tool window of its own: no owner, no taskbar button, only the close box.
    : QWidget(nullptr,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_settings(settings), m_overlay(overlay)
{
    // Has to come before the style sheet, whose spin arrows are images from these resources.
    initDesignerResources();
    setObjectName(QStringLiteral("ThemeDesignerWindow"));
    // An accepted close deletes the window, so it has to be created with new, and a pointer kept
    // elsewhere dangles after the close unless it tracks the object.
    setAttribute(Qt::WA_DeleteOnClose);
    // A subclass of QWidget doesn't paint a style sheet background by itself; without this
    // attribute the gradient for #ThemeDesignerWindow would not appear.
    setAttribute(Qt::WA_StyledBackground);
    setFixedSize(ClientWidth, ClientHeight);
    setStyleSheet(designerStyleSheet());
    createPages();
    connectHandlers();
    m_styleCombo->setFocus(); // the first control takes the keyboard when the window opens
    // Ahead of the focused control: the fill kind's tabs would cycle the
    // fill (changing the theme), and a list would take the Tab as typing.
    const std::pair<QKeySequence, int> pageKeys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), +1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), +1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
    };
    // The backward shortcut is listed with Key_Backtab because that is the key Qt reports for Tab
    // with Shift held. The init capture copies step for each shortcut, so the handler doesn't
    // depend on the loop's variables.
    for (const auto &[keys, step] : pageKeys)
        connect(new QShortcut(keys, this), &QShortcut::activated, this,
                [this, step = step] { stepPage(step); });
    showTitle();
    // An open designer follows a language change and names the theme it edits.
    connect(&m_settings, &Settings::changed, this, [this](Setting key) {
        if (key == Setting::Language)
            retranslateChildren(this);
        // The title is built from the translated word and the theme name, so either change needs
        // it again. It belongs to the window itself and is rebuilt here, while retranslateChildren
        // deals with the controls.
        if (key == Setting::Language || key == Setting::ThemeName)
            showTitle();
    });

    placeClearOfOverlay(this, overlay); // fixed at ClientWidth x ClientHeight above
    toolWindowHints.apply(this);
}

void ThemeDesignerWindow::showTitle()
{
    setWindowTitle(Tr("Designer") + QStringLiteral(" — ") + m_settings.themeName());
}

ThemeDesignerWindow::~ThemeDesignerWindow()
{
    // Cleared here as well as in closeEvent, because a window that is deleted directly gets no
    // close event.
    DesignerOpen = false;
}

// The controls are created without a parent and get one when they are added to a layout or a tab
// widget, so the window deletes them all. The stored member pointers are plain references into
// that tree.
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

// Fills the page from top to bottom: placement first, then the framed line group with a grid of
// its own, then the motion rows. Creating the controls sets only their ranges and texts; their
// values come later from the bindings.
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
    // Hidden for Full Screen, and its row closes up: the list right above it
    // is what hides it, so nothing moves away from under the pointer.
    m_bandPercentLabel = addRow(grid, "Size Percent", m_bandPercentSlider, QStringLiteral("(%)"));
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
    // The count runs over three orders of magnitude, so equal steps of the slider multiply it
    // instead of adding to it. At the middle, position 500 of 1000, the value is 2 * sqrt(4000 /
    // 2), about 89, where a linear slider would already be near 2000.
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
    // The dot rows start hidden. loadDesignerValues and the style binding show them when the
    // painter of the style ends its lines in dots.
    showDotSize(false);

    grid->addWidget(m_itemGroup, grid->rowCount(), 0, 1, 2);
    addMotionRows(grid);
    // An empty row after the last one takes the spare height, so the rows stay together at the
    // top. It has to be added last: it counts as a row, and a later addRow would land below the
    // gap.
    grid->setRowStretch(grid->rowCount(), 1);
    return page;
}

// Appends at the grid's current end, so the place of the call decides where these rows appear:
// below the line group and above the stretching row.
void ThemeDesignerWindow::addMotionRows(QGridLayout *grid)
{
    m_smoothingSlider = makeTrackBar("smoothingSlider", 0, 100);
    addRow(grid, "Rise Smoothing", m_smoothingSlider, QStringLiteral("(%)"));
    m_gravitySlider = makeTrackBar("gravitySlider", 0, 100);
    addRow(grid, "Fall Gravity", m_gravitySlider, QStringLiteral("(%)"));
}

// The tabs have to be added in the order of FillPageKinds, None, Solid, Gradient, Pattern, because
// the page index is turned into the fill kind through that table.
QWidget *ThemeDesignerWindow::createFillPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(14, 4, 14, 8);
    m_fillTabs = new QTabWidget;
    m_fillTabs->setObjectName(QStringLiteral("fillTabs"));
    layout->addWidget(m_fillTabs);

    // None has nothing to set, but it needs an empty page so that the tab can be chosen and the
    // later pages keep their indexes.
    addTranslatedTab(m_fillTabs, new QWidget, QStringLiteral("None"));

    auto *solid = new QWidget;
    auto *solidGrid = makeGrid(solid);
    solidGrid->setContentsMargins(0, 14, 0, 0);
    m_solidColorCombo = makeColorList("solidColorCombo");
    addRow(solidGrid, "Color", m_solidColorCombo);
    // The alpha sliders start at 1 percent. A theme colour with alpha 0 is shown as 1, and the
    // theme's own value stays until one of the colour's two controls is used.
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
    // The item index has to equal the hatch number, because both the icon and the stored pattern
    // style use it. That holds as long as this loop is the only thing that adds items to the list.
    for (int style = 0; style < HatchStyleCount; ++style) {
        addTranslatedItem(m_patternStyleCombo, QLatin1String(HatchNames[style]));
        m_patternStyleCombo->setItemIcon(style, hatchIcon(style));
    }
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
    // Takes row 0 explicitly; the first addRow after it then continues with row 1.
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
    connect(m_saveButton, &QPushButton::clicked, this, &ThemeDesignerWindow::saveAndClose);
    connect(m_closeButton, &QPushButton::clicked, this, &ThemeDesignerWindow::closeWithoutSaving);
    // Has to run before the loop below, which connects just the bindings that exist at that time.
    // A binding added later would be shown by loadDesignerValues but never edit anything.
    bindControls();
    // A binding may have several controls, as a colour has its list and its alpha slider, and each
    // of them starts the same edit. The handler captures the index instead of a reference into the
    // vector, which would dangle if the vector ever moved its elements.
    for (size_t i = 0; i < m_bindings.size(); ++i)
        for (QWidget *control : m_bindings[i].controls)
            whenChanged(control, [this, i] { editAttribute(m_bindings[i]); });
}

void ThemeDesignerWindow::whenChanged(QWidget *control, const std::function<void()> &edit)
{
    // ColorComboBox has to be tested before its base class QComboBox. Through currentIndexChanged,
    // a colour set by code would count as an edit, and so would the brief move to "Custom..."
    // before a colour is picked; colorChanged is sent for the user's choices alone.
    if (auto *colors = qobject_cast<ColorComboBox *>(control))
        connect(colors, &ColorComboBox::colorChanged, this, edit);
    else if (auto *list = qobject_cast<QComboBox *>(control))
        connect(list, &QComboBox::currentIndexChanged, this, edit);
    else if (auto *bar = qobject_cast<TrackBarEdit *>(control))
        connect(bar, &TrackBarEdit::valueChanged, this, edit);
    else if (auto *check = qobject_cast<QCheckBox *>(control))
        connect(check, &QCheckBox::toggled, this, edit);
    else if (auto *decimal = qobject_cast<QDoubleSpinBox *>(control))
        connect(decimal, &QDoubleSpinBox::valueChanged, this, edit);
    else if (auto *whole = qobject_cast<QSpinBox *>(control))
        connect(whole, &QSpinBox::valueChanged, this, edit);
    else if (auto *tabs = qobject_cast<QTabWidget *>(control))
        connect(tabs, &QTabWidget::currentChanged, this, edit);
    else
        Q_ASSERT_X(false, "whenChanged", "a control of a kind no binding expects");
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

// Runs the show function of each binding against one copy of the look. It leaves m_unsavedEdits
// alone, and without an overlay or a loaded theme the controls keep what they show.
void ThemeDesignerWindow::loadDesignerValues()
{
    m_loading = true;
    // Clears the flag on every way out, including the early return below. Left set, it would make
    // ready() false and switch off all later edits.
    const auto done = qScopeGuard([this] { m_loading = false; });
    if (!m_overlay || !m_overlay->spectrumElement())
        return;
    const ThemeLook look = m_overlay->look();
    for (const Binding &binding : m_bindings)
        binding.show(look);
    // The follow-up steps of the bindings run only for real edits, so the rows that depend on the
    // placement and the style are shown or hidden here directly.
    showPercent(look.placement.alignStyle != 0);
    showDotSize(spectrumPainterFor(look.style).endsInDots());
}

// Refreshes the controls bound to a line pen colour after an edit that may have changed several of
// them, such as a switch of fill kind. It runs from the follow-up of an edit, where ready() has
// already confirmed the overlay it reads.
void ThemeDesignerWindow::showLineColors()
{
    // The flag keeps the alpha sliders from starting edits of their own as they move. The old
    // value is saved and restored, so a call made while the controls are being loaded would not
    // end that state early.
    const bool wasLoading = std::exchange(m_loading, true);
    const ThemeLook look = m_overlay->look();
    for (const Binding &binding : m_bindings)
        if (binding.showsLineColor)
            binding.show(look);
    m_loading = wasLoading;
}

void ThemeDesignerWindow::showEvent(QShowEvent *event)
{
    DesignerOpen = true;
    QWidget::showEvent(event);
}

void ThemeDesignerWindow::closeEvent(QCloseEvent *event)
{
    // Without an overlay or a loaded theme there is nothing to save the edits to, so the window
    // closes without asking.
    if (m_unsavedEdits && ready()) {
        switch (ask(Tr("Save the changes to this theme?"), mbSaveDiscardCancel)) {
        case mrSave:
            // break leaves only the switch and goes on to close. A save that failed, or that the
            // user declined because the file had changed, falls through to ignore() and keeps the
            // window and its edits.
            if (saveEdits())
                break;
            event->ignore();
            return;
        case mrDiscard:
            // The edits are already visible on the overlay, so dropping them takes a reload of the
            // theme and not just a cleared flag.
            m_unsavedEdits = false;
            m_overlay->reloadTheme();
            break;
        default:
            event->ignore();
            return;
        }
    }
    // Reached only when the close goes ahead; a cancelled one returns earlier and leaves
    // DesignerOpen set.
    DesignerOpen = false;
    if (m_overlay)
        m_overlay->raiseOverlay();
    QWidget::closeEvent(event); // accepted: the window is destroyed
}

void ThemeDesignerWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // close() sends the event through closeEvent, so Escape gets the same question about
        // unsaved edits as the close button. With a modifier held, the key goes on to the default
        // handling.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The gate in front of every edit. While controls are being filled their change signals still
// arrive, and this makes editAttribute drop them instead of writing the shown values back to the
// theme.
bool ThemeDesignerWindow::ready() const
{
    // The element is looked up on every edit: a theme loaded meanwhile is the one edited.
    return !m_loading && m_overlay && m_overlay->spectrumElement();
}

// The path of every edit: copy the current look, let the binding put its controls' values into the
// copy, show it on the overlay, run the follow-up, and write the resulting attribute to the theme
// document. The file itself is not touched before saveEdits.
void ThemeDesignerWindow::editAttribute(const Binding &binding)
{
    if (!ready())
        return;
    ThemeLook look = m_overlay->look();
    // A list with nothing chosen changes nothing.
    if (binding.take(look, m_overlay->spectrumElement())) {
        // Has to come before the follow-up, which reads the style, placement or colours back from
        // the overlay. The follow-up may also move another control and so enter editAttribute
        // again; that inner edit then starts from a look that already holds this change.
        m_overlay->showLook(look);
        if (binding.after)
            binding.after();
        // What the spectrum took, which may be less than the control asked
        // (whole pixels of a width, a count within bounds).
        writeThemeLookAttribute(m_overlay->spectrumElement(), m_overlay->look(), binding.field);
    }
    m_unsavedEdits = true;
    m_overlay->spectrum().repaint(); // shown now, not only with the next sound
}

void ThemeDesignerWindow::saveAndClose()
{
    // ready() goes first because saveEdits uses the overlay without testing it. A successful save
    // clears m_unsavedEdits, so the close that follows doesn't ask again.
    if (ready() && saveEdits())
        close();
}

// Returns true only when the file was written. On false m_unsavedEdits stays as it was, so a later
// close asks about the edits again. Callers have to check ready() first.
bool ThemeDesignerWindow::saveEdits()
{
    // The question is asked only if the file changed on disk. Any answer other than mrReplace
    // counts as keeping the other program's version, including a box that is dismissed.
    if (m_overlay->themeFileChangedOnDisk()
        && ask(Tr("The theme file was changed by another program since it was opened. "
                  "Replace it with the designer's edits?"),
               mbReplaceKeep)
            != mrReplace)
        return false;
    const FileWriteResult saved = m_overlay->saveThemeFile();
    if (saved) {
        // Cleared before the signal, so a slot that asks for the state of the edits finds them
        // saved.
        m_unsavedEdits = false;
        Q_EMIT themeSaved();
        return true;
    }
    // The old file is still whole; the edits stay here for another try.
    qCWarning(lcThemes) << "theme not saved:" << saved.reason();
    ask(Tr("Can not save the theme file") + QStringLiteral(":\n") + m_settings.themeFile()
            + QLatin1Char('\n') + saved.systemError(),
        mbError);
    return false;
}

int ThemeDesignerWindow::ask(const QString &text, int kind)
{
    const int answer = showMessageBox(text, kind);
    // The box has no owner: the desktop would leave the keyboard elsewhere,
    // and Escape or a shortcut would reach nothing.
    raise();
    activateWindow();
    return answer;
}

void ThemeDesignerWindow::stepPage(int step)
{
    const int count = m_pageTabs->count();
    // Adding count keeps the left side from going negative, since % keeps the sign in C++. With 3
    // pages, stepping back from page 0 gives (0 - 1 + 3) % 3 = 2, and forward from page 2 gives (2
    // + 1 + 3) % 3 = 0.
    m_pageTabs->setCurrentIndex((m_pageTabs->currentIndex() + step + count) % count);
}

// Skips the direct save of the Save button, but not the question: closeEvent still asks when there
// are unsaved edits.
void ThemeDesignerWindow::closeWithoutSaving()
{
    close();
}

namespace {

// The list's choice as a value of E, or nothing when none is chosen.
template<typename E>
bool takeChoice(const QComboBox *list, E &into)
{
    // An empty list or one without a selection reports -1, which would become an invalid enum
    // value. into is left untouched then, and the false tells editAttribute to write nothing.
    if (list->currentIndex() < 0)
        return false;
    // The index is the enum value itself: the third entry of a list, index 2, becomes E(2).
    into = E(list->currentIndex());
    return true;
}

} // namespace

template<typename Control, typename Value>
void ThemeDesignerWindow::bindNumber(const ThemeAttr &attr, Control *control,
                                     Value ThemeLook::*member)
{
    // Works for a track bar and for both kinds of spin box, because they share value() and
    // setValue(). The member pointer names the field of the look, and the cast brings the
    // control's number to that field's type. The pointers are captured by value, so they stay
    // valid after this call returns.
    m_bindings.push_back(
        {attr,
         {control},
         [control, member](ThemeLook &look, pugi::xml_node) {
             look.*member = Value(control->value());
             return true;
         },
         [control, member](const ThemeLook &look) { control->setValue(look.*member); }});
}

template<typename Access>
void ThemeDesignerWindow::bindChoice(const ThemeField &field, QComboBox *list, Access access)
{
    // access returns a reference to the field inside a look, so one function serves for reading
    // and for writing.
    m_bindings.push_back(
        {field,
         {list},
         [list, access](ThemeLook &look, pugi::xml_node) { return takeChoice(list, access(look)); },
         [list, access](const ThemeLook &look) {
             // The look arrives const, while access needs one it may change; the copy gives it
             // that and is thrown away after reading.
             ThemeLook shown = look;
             // A value beyond the end of the list leaves nothing selected, and takeChoice reports
             // that as no choice.
             list->setCurrentIndex(int(access(shown)));
         }});
}

template<typename Access>
void ThemeDesignerWindow::bindColor(const ThemeField &field, ColorComboBox *list,
                                    TrackBarEdit *alpha, Access access, bool isLineColor)
{
    // Two controls share one attribute, so a change of either rebuilds the whole colour from both.
    // isLineColor marks the bindings that showLineColors refreshes after another edit.
    m_bindings.push_back({field,
                          {list, alpha},
                          [list, alpha, access](ThemeLook &look, pugi::xml_node) {
                              access(look)
                                  = colorFromControls(access(look), list->color(), alpha->value());
                              return true;
                          },
                          [list, alpha, access](const ThemeLook &look) {
                              ThemeLook shown = look;
                              showColor(list, alpha, access(shown));
                          },
                          {},
                          isLineColor});
}

void ThemeDesignerWindow::bindControls()
{
    // Every control edits one attribute: the table says which, how the
    // controls' values go into the look and back, and what else changes.
    const auto placed = [this] {
        // Shared follow-up of the placement bindings: the overlay is placed by the new values
        // first and raised afterwards.
        m_overlay->placeWindow();
        m_overlay->raiseOverlay();
    };
    // A reference to the member, so entries pushed here and those added by the bind helpers end up
    // in one vector in order. The solid colour binding below depends on that when it changes
    // back().
    std::vector<Binding> &b = m_bindings;

    // Tab "Spectrum".
    b.push_back({ThemeAttrs::Style,
                 {m_styleCombo},
                 [this](ThemeLook &look, pugi::xml_node) {
                     // Sets look.style before the painter is looked up from it. For a style that
                     // grows outward a height of 80 becomes 50, while one of 120 is above the
                     // limit and stays.
                     if (!takeChoice(m_styleCombo, look.style))
                         return false;
                     // Rings outwards need room inside: half length is where they start.
                     if (spectrumPainterFor(look.style).growsOutward() && look.itemHeight <= 100)
                         look.itemHeight = 50;
                     return true;
                 },
                 [this](const ThemeLook &look) { m_styleCombo->setCurrentIndex(int(look.style)); },
                 [this] {
                     // Reads the style and height back from the spectrum, so the rows follow what
                     // it took. Moving the height slider starts a second edit, which is needed
                     // because this binding writes only the style attribute.
                     const SpectrumItem &spectrum = m_overlay->spectrum();
                     const SpectrumPainter &painter = spectrumPainterFor(spectrum.style());
                     if (painter.growsOutward()) // the slider records the new height
                         m_itemHeightSlider->setValue(spectrum.itemHeight());
                     showDotSize(painter.endsInDots());
                 }});
    b.push_back(
        {ThemeAttrs::AlignStyle,
         {m_sizeCombo},
         [this](ThemeLook &look, pugi::xml_node) {
             return takeChoice(m_sizeCombo, look.placement.alignStyle);
         },
         [this](const ThemeLook &look) { m_sizeCombo->setCurrentIndex(look.placement.alignStyle); },
         [this, placed] {
             showPercent(m_overlay->placement().alignStyle != 0);
             placed();
         }});
    // The follow-up runs on every change of the slider, so the overlay is placed again throughout
    // a drag and not just at its end.
    b.push_back({ThemeAttrs::AlignPercent,
                 {m_bandPercentSlider},
                 [this](ThemeLook &look, pugi::xml_node) {
                     look.placement.alignPercent = m_bandPercentSlider->value();
                     return true;
                 },
                 [this](const ThemeLook &look) {
                     m_bandPercentSlider->setValue(look.placement.alignPercent);
                 },
                 placed});
    b.push_back({ThemeAttrs::ExcludeTaskBarArea,
                 {m_keepClearOfPanelsCheck},
                 [this](ThemeLook &look, pugi::xml_node) {
                     look.placement.excludeTaskBarArea = m_keepClearOfPanelsCheck->isChecked();
                     return true;
                 },
                 [this](const ThemeLook &look) {
                     m_keepClearOfPanelsCheck->setChecked(look.placement.excludeTaskBarArea);
                 },
                 placed});
    bindNumber(ThemeAttrs::ItemHeight, m_itemHeightSlider, &ThemeLook::itemHeight);
    bindNumber(ThemeAttrs::ItemCount, m_itemCountSlider, &ThemeLook::itemCount);
    bindNumber(ThemeAttrs::Smoothing, m_smoothingSlider, &ThemeLook::smoothing);
    bindNumber(ThemeAttrs::Gravity, m_gravitySlider, &ThemeLook::gravity);
    bindNumber(ThemeAttrs::LineSize, m_lineWidthSpin, &ThemeLook::lineSize);
    bindNumber(ThemeAttrs::DotSize, m_dotSizeSpin, &ThemeLook::dotSize);
    // A second binding for the attribute that the Solid Color page edits. Each of the two
    // refreshes the other's controls in its follow-up, or the tabs would disagree about the same
    // colour.
    b.push_back({{LinePen, PenColor},
                 {m_dotColorCombo},
                 [this](ThemeLook &look, pugi::xml_node) {
                     Argb &line = look.linePen.color; // the dots keep their alpha
                     // Replaces the lower three bytes only: a pen colour of 0x80112233 with red
                     // chosen becomes 0x80FF0000.
                     line = (line & 0xFF000000u) | (m_dotColorCombo->color() & 0x00FFFFFFu);
                     return true;
                 },
                 [this](const ThemeLook &look) {
                     m_dotColorCombo->setColor(look.linePen.color & 0x00FFFFFFu);
                 },
                 [this] { showLineColors(); },
                 true});
    // The lambdas passed to bindChoice and bindColor have to return auto &. With plain auto they
    // would hand back a copy, and the chosen value would never reach the look.
    bindChoice(
        {LinePen, PenCap}, m_capCombo, [](ThemeLook & l) -> auto & { return l.linePen.cap; });
    bindChoice(
        {LinePen, PenJoin}, m_joinCombo, [](ThemeLook & l) -> auto & { return l.linePen.join; });
    bindChoice(
        {LinePen, PenDash}, m_dashCombo, [](ThemeLook & l) -> auto & { return l.linePen.dash; });

    // Tab "Fill Color".
    b.push_back({{LinePen, PenStyle},
                 {m_fillTabs},
                 [this](ThemeLook &look, pugi::xml_node element) {
                     const FillKind kind = fillKindOfPage(m_fillTabs->currentIndex());
                     // Has to come before the assignment below, because carryLineColor compares
                     // the new kind with the old one still in the look. It gets the theme's
                     // element to see which colours are set there.
                     carryLineColor(look, kind, element);
                     look.linePen.fill = kind;
                     return true;
                 },
                 [this](const ThemeLook &look) {
                     // A bitmap fill has no page: the page stays.
                     if (const int page = fillPageOfKind(look.linePen.fill); page >= 0)
                         m_fillTabs->setCurrentIndex(page);
                 },
                 [this] { showLineColors(); }});
    bindColor(
        {LinePen, PenColor}, m_solidColorCombo, m_solidAlphaSlider,
        [](ThemeLook & l) -> auto & { return l.linePen.color; }, true);
    // The dots show the solid colour too.
    m_bindings.back().after = [this] {
        // setColor emits nothing, so this starts no further edit and needs no loading flag. The
        // mask drops the alpha, which the dot colour list doesn't show.
        m_dotColorCombo->setColor(m_overlay->spectrum().linePen().solidColor() & 0x00FFFFFFu);
    };
    bindColor(
        {LinePen, PenGradientStartColor}, m_gradientStartCombo, m_gradientStartAlphaSlider,
        [](ThemeLook & l) -> auto & { return l.linePen.gradientStart; }, true);
    bindColor(
        {LinePen, PenGradientStopColor}, m_gradientStopCombo, m_gradientStopAlphaSlider,
        [](ThemeLook & l) -> auto & { return l.linePen.gradientStop; }, true);
    bindChoice(
        {LinePen, PenGradientStyle}, m_gradientShapeCombo,
        [](ThemeLook & l) -> auto & { return l.linePen.gradientShape; });
    // New start and stop positions come with the direction.
    bindChoice(
        {LinePen, PenGradientDirection}, m_gradientDirectionCombo,
        [](ThemeLook & l) -> auto & { return l.linePen.gradientDirection; });
    bindColor(
        {LinePen, PenPatternColor}, m_patternColorCombo, m_patternAlphaSlider,
        [](ThemeLook & l) -> auto & { return l.linePen.patternColor; }, true);
    bindChoice(
        {LinePen, PenPatternStyle}, m_patternStyleCombo,
        [](ThemeLook & l) -> auto & { return l.linePen.patternStyle; });

    // Tab "Top Block".
    b.push_back(
        {ThemeAttrs::IsDisplayBlock,
         {m_peakBlocksCheck},
         [this](ThemeLook &look, pugi::xml_node) {
             look.isDisplayBlock = m_peakBlocksCheck->isChecked();
             return true;
         },
         [this](const ThemeLook &look) { m_peakBlocksCheck->setChecked(look.isDisplayBlock); }});
    bindNumber(ThemeAttrs::BlockSize, m_blockSizeSpin, &ThemeLook::blockSize);
    bindNumber(ThemeAttrs::BlockSpeed, m_blockSpeedSpin, &ThemeLook::blockSpeed);
    bindChoice(
        {BlockPen, PenCap}, m_blockCapCombo,
        [](ThemeLook & l) -> auto & { return l.blockPen.cap; });
    // The last argument is false because this colour belongs to the block pen: edits of the line's
    // fill and colours don't change it, so showLineColors can leave it out.
    bindColor(
        {BlockPen, PenColor}, m_blockColorCombo, m_blockAlphaSlider,
        [](ThemeLook & l) -> auto & { return l.blockPen.color; }, false);
}
