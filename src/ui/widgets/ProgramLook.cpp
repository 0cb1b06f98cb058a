// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/ProgramLook.h"

#include "core/art/HudPalette.h"
#include "foundation/Settings.h"
#include "foundation/SettingsStore.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTranslator>

namespace {

// Text on its backgrounds keeps a contrast of at least 4.5:1 (normal text
// 12.8:1, secondary 6.5:1, disabled 5.2:1 on the window colour).
QPalette darkPalette()
{
    // Only these five colours are fixed here; the in-between shades are computed from them.
    // lighter and darker scale the brightness by a percentage: window has a brightness of 49, so
    // lighter(115) gives about 56 for alternate rows and darker(140) gives 35 for dark edges. A
    // change to window or button therefore moves its derived shades too, and the contrast ratios
    // have to be worked out again.
    const QColor window(29, 33, 49), base(26, 30, 44), button(42, 50, 80);
    const QColor text(223, 230, 245), disabledText(138, 147, 168);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window.lighter(115));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Highlight, HudSelection);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Link, HudAccent);
    palette.setColor(QPalette::Light, button.lighter(140));
    palette.setColor(QPalette::Midlight, button.lighter(120));
    palette.setColor(QPalette::Mid, window.lighter(130));
    palette.setColor(QPalette::Dark, window.darker(140));
    palette.setColor(QPalette::Shadow, Qt::black);
    // setColor without a colour group writes the active, inactive and disabled groups alike. The
    // disabled greys therefore have to come after the calls above, which would otherwise overwrite
    // them with the normal text colour.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}

// Focus shows as an accent ring on every control that takes the keyboard;
// the borders it replaces are as wide, so nothing moves when focus does.
QString programStyleSheet()
{
    // @accent and @selection are not style sheet syntax, so the text has to go through
    // withHudAccent before Qt gets it. A thicker focus border is paid for with padding: a line
    // edit has 1 + 6 px at each side and 2 + 5 when focused, a push button 1 + 14 and 2 + 13.
    // Change border and padding together or the content shifts. The # selectors match object
    // names, so a widget must be named hudTitle or hudClose to get those rules. Notes cannot go
    // inside the raw string without becoming part of the sheet.
    return withHudAccent(QStringLiteral(R"(
QWidget { color: #dfe6f5; font-size: 10pt; }
QLabel#hudTitle { font-weight: bold; color: #f2f5ff; }
QToolButton#hudClose { border: none; border-radius: 12px; color: #aab4cc; font-size: 11pt; background: transparent; }
QToolButton#hudClose:hover { background: #d9435a; color: white; }
QCheckBox, QRadioButton { spacing: 8px; background: transparent; border: 1px solid transparent; border-radius: 3px; padding: 1px; }
QCheckBox:focus, QRadioButton:focus { border-color: @accent; }
QComboBox, QSpinBox, QDoubleSpinBox, QLineEdit { background: #1a1e2c; border: 1px solid #3a4360; border-radius: 4px; padding: 1px 6px; selection-background-color: @selection; }
QComboBox:hover, QSpinBox:hover, QDoubleSpinBox:hover, QLineEdit:hover { border-color: #6f7fa8; }
QComboBox:focus, QSpinBox:focus, QDoubleSpinBox:focus, QLineEdit:focus { border: 2px solid @accent; padding: 0px 5px; }
QComboBox { combobox-popup: 0; }
QComboBox QAbstractItemView { background: #1d2131; border: 1px solid #3a4360; selection-background-color: @selection; outline: none; }
QPushButton { background: #2a3250; border: 1px solid #3e4a70; border-radius: 5px; padding: 4px 14px; }
QPushButton:hover { background: #34406a; }
QPushButton:pressed { background: #1f2640; }
QPushButton:focus { border: 2px solid @accent; padding: 3px 13px; }
QTabWidget::pane { border: 1px solid #323a55; border-radius: 6px; top: -1px; background: #20253a; }
QTabBar::tab { background: transparent; border: none; padding: 6px 14px; color: #9aa5c2; }
QTabBar::tab:selected { color: #ffffff; border-bottom: 2px solid @accent; }
QTabBar:focus { outline: none; }
QTabBar::tab:focus { color: #ffffff; background: #2a3250; }
QSlider::groove:horizontal { height: 4px; background: #323a55; border-radius: 2px; }
QSlider::sub-page:horizontal { background: @accent; border-radius: 2px; }
QSlider::handle:horizontal { width: 14px; margin: -6px 0; border-radius: 7px; background: #e8eeff; }
QSlider:focus { border: 1px solid @accent; border-radius: 4px; }
QScrollBar:vertical { width: 10px; background: transparent; }
QScrollBar::handle:vertical { background: #3a4360; border-radius: 5px; min-height: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0; }
QListView, QListWidget { background: transparent; border: 1px solid transparent; border-radius: 6px; }
QListView:focus, QListWidget:focus { border-color: #3e4a70; }
QMenu { background: #1d2131; border: 1px solid #3a4360; padding: 3px; }
QMenu::item { padding: 4px 24px 4px 16px; }
QMenu::item:selected { background: @selection; color: #ffffff; }
QMenu::item:disabled { color: #8a93a8; }
QMessageBox, QColorDialog, QInputDialog, QDialog { background: #1d2131; }
QToolTip { background: #1d2131; color: #dfe6f5; border: 1px solid #3a4360; }
)"));
}

// Language files are named by locale (zh_CN.txt); English, the default,
// needs no translator.
void loadQtTranslation(QTranslator &translator, const Settings &settings)
{
    // The one translator is used again for each language, so the old one is taken out first.
    // Without this, a change to English would return below with the previous language still
    // installed. On the first call nothing is installed and the removal does nothing.
    QCoreApplication::removeTranslator(&translator);
    const QLocale locale(settings.text(Setting::Language));
    // QLocale turns a name it cannot read as a language into the C locale, which is treated like
    // English. Variants such as en_GB stop here too, since only the language part is compared.
    if (locale.language() == QLocale::C || locale.language() == QLocale::English)
        return;
    // The search starts with the full locale name and falls back to shorter ones, so zh_CN can be
    // served by qtbase_zh_CN or by qtbase_zh. If no file fits, nothing is installed and Qt's texts
    // stay in their built-in English.
    if (translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
}

// Fusion outlines a check box a shade darker than the window, which on a
// dark window leaves an empty box unseen: ours has a light edge and a tick.
class ProgramStyle final : public QProxyStyle {
public:
    // The proxy owns the Fusion style it is given. Naming the base explicitly keeps the desktop's
    // own style from being used underneath.
    ProgramStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) { }

    // Fusion asks for its parts through the proxy, so this override is reached while Fusion lays
    // out and labels the whole check box. Only the indicator is replaced here; size, text and hit
    // area stay Fusion's.
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element != PE_IndicatorCheckBox) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const bool enabled = option->state.testFlag(State_Enabled);
        // The 1.2 px pen straddles the outline and reaches 0.6 px outwards, so the inset of 1.5
        // keeps the smoothed edge inside the option's rectangle. A 13 x 13 rectangle gives a 10 x
        // 10 box.
        const QRectF box = QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5);
        // The painter belongs to the caller, who goes on drawing with it. Pen, brush and
        // antialiasing must be put back by the restore at the end, so no return may be added in
        // between.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(enabled ? QColor(0x8a, 0x97, 0xba) : QColor(0x4a, 0x53, 0x70), 1.2));
        painter->setBrush(option->palette.base());
        painter->drawRoundedRect(box, 2.5, 2.5);
        if (option->state.testFlag(State_On)) {
            painter->setPen(QPen(enabled ? HudAccent : QColor(0x8a, 0x93, 0xa8), 2.0, Qt::SolidLine,
                                 Qt::RoundCap, Qt::RoundJoin));
            // The points are fractions of the box, so the tick scales with the indicator. In a 10
            // x 10 box it runs from (2.2, 5.2) down to (4.2, 7.4) and up to (8.0, 2.8). As a
            // polyline it is neither closed nor filled with the brush set for the box.
            const QPolygonF tick{box.topLeft() + QPointF(box.width() * 0.22, box.height() * 0.52),
                                 box.topLeft() + QPointF(box.width() * 0.42, box.height() * 0.74),
                                 box.topLeft() + QPointF(box.width() * 0.80, box.height() * 0.28)};
            painter->drawPolyline(tick);
        }
        painter->restore();
    }
};

} // namespace

void followLanguageInQtDialogs(Settings &settings)
{
    // The application keeps only a pointer to an installed translator, so it has to outlive this
    // call. Being static, it can also be used in the lambda below without a capture.
    static QTranslator translator;
    loadQtTranslation(translator, settings);
    // With qApp as the context object the connection ends with the application. The lambda holds
    // settings by reference, which is why settings must last that long; changes to other keys do
    // not reload the file.
    QObject::connect(&settings, &Settings::changed, qApp, [&settings](Setting key) {
        if (key == Setting::Language)
            loadQtTranslation(translator, settings);
    });
}

// The application takes ownership of the style. The order matters: setting a style can bring back
// default colours, so the palette follows it, and the style sheet then lies over both.
void applyProgramLook(QApplication &app)
{
    // Fusion draws every control from the palette, so Qt's own dialogs
    // follow the dark colours; the desktop's style might not.
    QApplication::setStyle(new ProgramStyle);
    QApplication::setPalette(darkPalette());
    app.setStyleSheet(programStyleSheet());
}
