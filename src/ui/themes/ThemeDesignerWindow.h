// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The theme designer: edits the current theme while the overlay shows it.
// Every control acts at once on the overlay's widget, pens or placement and
// records the value in the loaded theme document; "Save" writes the file.
#include "core/themes/ThemeLook.h"

#include <QPointer>
#include <QWidget>

#include <pugixml.hpp>

#include <functional>
#include <vector>

class ColorComboBox;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class Settings;
class OverlayWindow;
class ToolWindowHints;
class TrackBarEdit;
class SpectrumItem;

class ThemeDesignerWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 438;
    static constexpr int ClientHeight = 482;

    // toolWindowHints keeps the window off the taskbar (asked once, before the first show).
    ThemeDesignerWindow(Settings &settings, OverlayWindow *overlay,
                        ToolWindowHints &toolWindowHints);
    ~ThemeDesignerWindow() override;

    // Fills every control from the overlay; the change handlers stay quiet meanwhile.
    void loadDesignerValues();
    // Edits made and not saved yet.
    bool hasUnsavedEdits() const { return m_unsavedEdits; }

Q_SIGNALS:
    // The edits are in the theme file now.
    void themeSaved();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Escape is Close: unsaved edits are asked about first.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createPages();
    void showTitle();
    QWidget *createSpectrumPage();
    // The rise smoothing and fall gravity rows of the Spectrum tab.
    void addMotionRows(QGridLayout *grid);
    QWidget *createFillPage();
    QWidget *createTopBlockPage();
    QWidget *createBottomStrip();
    void connectHandlers();
    void showDotSize(bool shown);
    void showLineColors();
    void showPercent(bool shown);

    // The readiness rule: no loading under way, and an overlay with a loaded theme.
    bool ready() const;
    // Writes the edits; asks first when another program changed the file.
    bool saveEdits();
    // A message box, after which the designer has the keyboard again.
    int ask(const QString &text, int kind);
    // The next (+1) or previous (-1) tab of the window, round.
    void stepPage(int step);
    // One attribute the designer edits: its controls, how their values go
    // into the look and back, and what else an edit changes on screen.
    struct Binding {
        ThemeField field;
        std::vector<QWidget *> controls;
        // False when the controls hold no value (a list with nothing chosen).
        std::function<bool(ThemeLook &, pugi::xml_node element)> take;
        std::function<void(const ThemeLook &)> show;
        std::function<void()> after = {};
        // Shown again when the line pen's colours change together.
        bool showsLineColor = false;
    };
    void bindControls();
    // A control whose value() is the attribute's.
    template<typename Control, typename Value>
    void bindNumber(const ThemeAttr &attr, Control *control, Value ThemeLook::*member);
    // A list whose index is the value access gives, and one colour with its alpha.
    template<typename Access>
    void bindChoice(const ThemeField &field, QComboBox *list, Access access);
    template<typename Access>
    void bindColor(const ThemeField &field, ColorComboBox *list, TrackBarEdit *alpha, Access access,
                   bool isLineColor);
    void whenChanged(QWidget *control, const std::function<void()> &edit);
    // One edit when ready: the look takes the controls' value, the overlay
    // shows it, and the attribute is written into the spectrum element.
    void editAttribute(const Binding &binding);

    void saveAndClose();
    void closeWithoutSaving();

    Settings &m_settings;
    QPointer<OverlayWindow> m_overlay;
    bool m_loading = false;
    // Edits made since the theme was loaded or saved.
    bool m_unsavedEdits = false;

    QTabWidget *m_pageTabs = nullptr;
    // Tab "Spectrum".
    QComboBox *m_styleCombo = nullptr;
    QComboBox *m_sizeCombo = nullptr;
    QLabel *m_bandPercentLabel = nullptr;
    TrackBarEdit *m_bandPercentSlider = nullptr;
    QCheckBox *m_keepClearOfPanelsCheck = nullptr;
    QGroupBox *m_itemGroup = nullptr;
    QDoubleSpinBox *m_lineWidthSpin = nullptr;
    QComboBox *m_dashCombo = nullptr;
    TrackBarEdit *m_itemCountSlider = nullptr;
    TrackBarEdit *m_itemHeightSlider = nullptr;
    TrackBarEdit *m_smoothingSlider = nullptr;
    TrackBarEdit *m_gravitySlider = nullptr;
    QComboBox *m_capCombo = nullptr;
    QComboBox *m_joinCombo = nullptr;
    QLabel *m_dotSizeLabel = nullptr;
    // The dots of the dotted ring styles take the line pen's solid colour,
    // whatever its fill kind: this edits that colour from the Spectrum tab.
    ColorComboBox *m_dotColorCombo = nullptr;
    QLabel *m_dotColorLabel = nullptr;
    QDoubleSpinBox *m_dotSizeSpin = nullptr;
    // Tab "Fill Color".
    QTabWidget *m_fillTabs = nullptr;
    ColorComboBox *m_solidColorCombo = nullptr;
    TrackBarEdit *m_solidAlphaSlider = nullptr;
    ColorComboBox *m_gradientStartCombo = nullptr;
    TrackBarEdit *m_gradientStartAlphaSlider = nullptr;
    ColorComboBox *m_gradientStopCombo = nullptr;
    TrackBarEdit *m_gradientStopAlphaSlider = nullptr;
    QComboBox *m_gradientShapeCombo = nullptr;
    QComboBox *m_gradientDirectionCombo = nullptr;
    ColorComboBox *m_patternColorCombo = nullptr;
    TrackBarEdit *m_patternAlphaSlider = nullptr;
    QComboBox *m_patternStyleCombo = nullptr;
    // Tab "Top Block".
    QCheckBox *m_peakBlocksCheck = nullptr;
    QDoubleSpinBox *m_blockSizeSpin = nullptr;
    QSpinBox *m_blockSpeedSpin = nullptr;
    QComboBox *m_blockCapCombo = nullptr;
    ColorComboBox *m_blockColorCombo = nullptr;
    TrackBarEdit *m_blockAlphaSlider = nullptr;
    // Bottom strip.
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_closeButton = nullptr;

    std::vector<Binding> m_bindings;
};
