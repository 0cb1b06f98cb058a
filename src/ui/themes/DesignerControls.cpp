// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/themes/DesignerControls.h"

#include "foundation/Translation.h"
#include "ui/widgets/TranslatedTexts.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

namespace {

enum EntryKind { FixedColor, CustomColor, CustomDialog };
constexpr int KindRole = Qt::UserRole;
// An RGB value for fixed and custom colours, but a palette role number for system ones, so read
// KindRole first. The "Custom..." entry has none.
constexpr int ValueRole = Qt::UserRole + 1;
// Slider positions of a logarithmic scale: fine enough that a pixel of drag
// moves 2..4000 by well under one percent.
constexpr int LogarithmicSteps = 1000;

struct NamedColor {
    const char *name;
    // Without alpha, as setColor compares it with a masked colour.
    QRgb rgb;
};

// The sixteen standard colours and the four extended ones, by name; any
// other colour comes through "Custom...", which takes a hex value too.
constexpr NamedColor StandardColors[] = {
    {"Black", 0x000000},       {"Maroon", 0x800000},   {"Green", 0x008000}, {"Olive", 0x808000},
    {"Navy", 0x000080},        {"Purple", 0x800080},   {"Teal", 0x008080},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0},      {"Red", 0xFF0000},      {"Lime", 0x00FF00},  {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF},        {"Fuchsia", 0xFF00FF},  {"Aqua", 0x00FFFF},  {"White", 0xFFFFFF},
    {"Money Green", 0xC0DCC0}, {"Sky Blue", 0xA6CAF0}, {"Cream", 0xFFFBF0}, {"Med Gray", 0xA0A0A4},
};

QIcon swatch(QRgb rgb)
{
    QPixmap pixmap(22, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(255, 255, 255, 90));
    // fromRgb ignores alpha, so colours stored with a zero alpha byte still paint opaque.
    painter.setBrush(QColor::fromRgb(rgb));
    // The half-pixel offset centres the one-pixel outline on whole pixels, inside the 22 x 14
    // pixmap.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 21, 13), 3, 3);
    return QIcon(pixmap);
}

QString customText(QRgb rgb)
{
    return QColor::fromRgb(rgb).name(QColor::HexRgb).toUpper();
}

} // namespace

// A logarithmic scale needs a minimum above zero; with any other minimum the control falls back to
// a linear one.
TrackBarEdit::TrackBarEdit(int minimum, int maximum, TrackScale scale, QWidget *parent)
    : QWidget(parent), m_slider(new QSlider(Qt::Horizontal, this)), m_box(new QSpinBox(this)),
      m_scale(minimum > 0 ? scale : TrackScale::Linear)
{
    m_box->setRange(minimum, maximum);
    m_box->setFixedWidth(72);
    m_box->setAlignment(Qt::AlignRight);
    if (m_scale == TrackScale::Logarithmic) {
        m_slider->setRange(0, LogarithmicSteps);
        // Steps are shares of the scale, so each multiplies the value: over 2..4000 an arrow key
        // changes it by about 8 percent, and a page key roughly doubles it.
        m_slider->setSingleStep(LogarithmicSteps / 100);
        m_slider->setPageStep(LogarithmicSteps / 10);
    } else {
        m_slider->setRange(minimum, maximum);
        // Long ranges step in tenths with the page keys, like the short ones.
        m_slider->setPageStep(std::max(1, (maximum - minimum) / 10));
    }
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_slider, 1);
    row->addWidget(m_box);
    setFocusProxy(m_slider);

    // The number box holds the value and is the one source of the signal; the
    // slider moves it, and follows it without echoing back.
    connect(m_slider, &QSlider::valueChanged, this,
            [this](int position) { m_box->setValue(valueAt(position)); });
    connect(m_box, &QSpinBox::valueChanged, this, [this](int value) {
        // The position worked out from a rounded value can differ from the one dragged to: over
        // 2..4000, position 500 gives 89, and 89 gives position 499. Blocking keeps that
        // correction from coming back as a new value.
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(positionOf(value));
        Q_EMIT valueChanged(value);
    });
}

int TrackBarEdit::positionOf(int value) const
{
    if (m_scale == TrackScale::Linear)
        return value;
    // The position is the value's share of the logarithmic distance from minimum to maximum, so
    // the minimum lands on 0 and the maximum on LogarithmicSteps.
    const double span = std::log(double(maximum()) / minimum());
    return int(std::lround(LogarithmicSteps * std::log(double(value) / minimum()) / span));
}

int TrackBarEdit::valueAt(int position) const
{
    if (m_scale == TrackScale::Linear)
        return position;
    // The inverse of positionOf: equal slider distances multiply the value by equal factors. Over
    // 2..4000 the middle is 2 * sqrt(2000), rounded to 89.
    const double share = double(position) / LogarithmicSteps;
    return int(std::lround(minimum() * std::pow(double(maximum()) / minimum(), share)));
}

int TrackBarEdit::value() const
{
    return m_box->value();
}
void TrackBarEdit::setValue(int value)
{
    // The spin box clamps to its range, and a value that differs from the current one emits
    // valueChanged, just as a user's change does.
    m_box->setValue(value);
}
int TrackBarEdit::minimum() const
{
    return m_box->minimum();
}
int TrackBarEdit::maximum() const
{
    return m_box->maximum();
}

ColorComboBox::ColorComboBox(QWidget *parent) : QComboBox(parent)
{
    setMaxVisibleItems(16);
    for (const NamedColor &entry : StandardColors) {
        addTranslatedItem(this, QLatin1String(entry.name));
        setItemIcon(count() - 1, swatch(entry.rgb));
        setItemData(count() - 1, FixedColor, KindRole);
        setItemData(count() - 1, entry.rgb, ValueRole);
    }
    addItem(translate(QStringLiteral("Custom")) + QStringLiteral("..."));
    setItemData(count() - 1, CustomDialog, KindRole);
    setColor(0xFFFFFF);
    connect(this, &QComboBox::activated, this, &ColorComboBox::onActivated);
}

QRgb ColorComboBox::color() const
{
    const int index = std::max(currentIndex(), 0);
    switch (itemData(index, KindRole).toInt()) {
    case FixedColor:
    case CustomColor:
        return QRgb(itemData(index, ValueRole).toUInt()) & 0x00FFFFFFu;
    default:
        return 0xFFFFFF;
    }
}

int ColorComboBox::customEntryIndex() const
{
    // At most one entry has this kind, because showCustomColor reuses the one it finds.
    for (int i = 0; i < count(); ++i)
        if (itemData(i, KindRole).toInt() == CustomColor)
            return i;
    return -1;
}

void ColorComboBox::setColor(QRgb rgb)
{
    rgb &= 0x00FFFFFFu;
    for (int i = 0; i < count(); ++i) {
        // Only fixed entries are matched. A colour that happens to equal a system one must not
        // become tied to the palette. 0xFF0000 selects Red; 0x336699 has no name and goes to the
        // custom entry.
        if (itemData(i, KindRole).toInt() == FixedColor && itemData(i, ValueRole).toUInt() == rgb) {
            setCurrentIndex(i);
            m_lastIndex = i;
            return;
        }
    }
    showCustomColor(rgb);
}

void ColorComboBox::showCustomColor(QRgb rgb)
{
    int index = customEntryIndex();
    if (index < 0) {
        // One entry for the colour that has no name, kept just above "Custom...".
        index = count() - 1;
        // The first time this is index 40, after 20 standard and 20 system colours, and
        // "Custom..." moves to 41. The entries before it keep their indexes, so m_lastIndex stays
        // right.
        insertItem(index, QString());
        setItemData(index, CustomColor, KindRole);
    }
    setItemText(index, customText(rgb));
    setItemIcon(index, swatch(rgb));
    setItemData(index, rgb, ValueRole);
    setCurrentIndex(index);
    m_lastIndex = index;
}

void ColorComboBox::onActivated(int index)
{
    // Handled before m_lastIndex is updated, so the dialog can go back to the colour in use.
    if (itemData(index, KindRole).toInt() == CustomDialog) {
        pickCustomColor();
        return;
    }
    m_lastIndex = index;
    Q_EMIT colorChanged();
}

void ColorComboBox::pickCustomColor()
{
    // While the dialog is open the box shows the colour in use, and the
    // dialog starts from it (read after the box left the "Custom..." entry).
    setCurrentIndex(m_lastIndex);
    const QRgb previous = m_lastIndex >= 0 ? color() : 0xFFFFFF;
    QColorDialog dialog(QColor::fromRgb(previous), this);
    dialog.setObjectName(QStringLiteral("customColorDialog"));
    // Qt's own dialog everywhere: it has the field for a hex value (#RRGGBB).
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // Cancelling needs no undo: the box already shows the previous entry again, and nothing is
    // emitted.
    if (dialog.exec() != QDialog::Accepted || !dialog.selectedColor().isValid())
        return;
    // Goes to the custom entry even when the colour has a name: pure red picked here shows as
    // "255,0,0", not as Red.
    showCustomColor(dialog.selectedColor().rgb());
    Q_EMIT colorChanged();
}
