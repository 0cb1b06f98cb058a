// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The designer's compound controls: a slider with its number box, and a
// colour drop-down of named colours with "Custom..." opening the colour dialog.
#include <QComboBox>
#include <QRgb>
#include <QWidget>

class QSlider;
class QSpinBox;

// How the slider's travel maps to the value. Logarithmic suits ranges that
// span orders of magnitude (2 to 4000 items): each step of the slider changes
// the value by the same share, so small counts stay reachable by dragging.
enum class TrackScale { Linear, Logarithmic };

class TrackBarEdit final : public QWidget {
    Q_OBJECT
public:
    TrackBarEdit(int minimum, int maximum, TrackScale scale = TrackScale::Linear,
                 QWidget *parent = nullptr);

    int value() const;
    // Kept within the range; valueChanged follows when the value moves.
    void setValue(int value);
    int minimum() const;
    int maximum() const;
    QSlider *slider() const { return m_slider; }
    QSpinBox *numberBox() const { return m_box; }

Q_SIGNALS:
    void valueChanged(int value);

private:
    int positionOf(int value) const;
    int valueAt(int position) const;

    QSlider *m_slider;
    QSpinBox *m_box;
    TrackScale m_scale;
};

class ColorComboBox final : public QComboBox {
    Q_OBJECT
public:
    explicit ColorComboBox(QWidget *parent = nullptr);

    // The chosen colour.
    QRgb color() const;
    // Selects the first named colour of that value, or shows it as a custom
    // entry. Emits nothing.
    void setColor(QRgb rgb);
    int customEntryIndex() const;

Q_SIGNALS:
    // The user chose a colour from the list or from the colour dialog.
    void colorChanged();

private:
    void onActivated(int index);
    void showCustomColor(QRgb rgb);
    void pickCustomColor();

    int m_lastIndex = -1;
};
