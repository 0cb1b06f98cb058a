// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The theme designer: edits the current theme while the overlay shows it.
// Every control acts at once on the overlay's widget, pens or placement and
// records the value in the loaded theme document; "Save" writes the file.
#include <QPointer>
#include <QWidget>

#include <pugixml.hpp>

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
class TFrmSnvSpect;
class ToolWindowHints;
class TrackBarEdit;
class TwsSpect;

class TFrmSnvDesigner final : public QWidget {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 438;
    static constexpr int ClientHeight = 482;

    // toolWindowHints keeps the window off the taskbar (asked once, before the first show).
    TFrmSnvDesigner(TFrmSnvSpect *overlay, ToolWindowHints &toolWindowHints);
    ~TFrmSnvDesigner() override; // FormDestroy

    // Fills every control from the overlay; the change handlers stay quiet meanwhile.
    void LoadDesignerValues();
    // Edits made and not saved yet.
    bool HasUnsavedEdits() const { return unsavedEdits; }

protected:
    void showEvent(QShowEvent *event) override;   // FormShow
    void closeEvent(QCloseEvent *event) override; // FormClose
    // Escape is Close: unsaved edits are asked about first.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
    void ShowTitle();
    QWidget *CreateSpectrumPage();
    // The rise smoothing and fall gravity rows of the Spectrum tab.
    void AddMotionRows(QGridLayout *grid);
    QWidget *CreateFillPage();
    QWidget *CreateTopBlockPage();
    QWidget *CreateBottomStrip();
    void ConnectHandlers();
    void ShowDotSize(bool shown);
    void ShowLineColors();
    void ShowPercent(bool shown);

    // The readiness rule: no loading under way, and an overlay with a loaded theme.
    bool Ready() const;
    // Writes the edits; asks first when another program changed the file.
    bool SaveEdits();
    // Runs one edit on the widget and the spectrum element when ready; a
    // failure inside is swallowed, and the overlay redraws with what was done.
    template<typename Work>
    void Edit(Work work);

    void btOKClick();
    void btCloseClick();
    void combStyleChange();
    void combSizeChange();
    void tbPerChange();
    void chbExcludeTaskBarClick();
    void tbItemCountChange();
    void tbItemHeightChange();
    void tbSmoothingChange();
    void tbGravityChange();
    void sedtLineSizeChange();
    void sedtDotSizeChange();
    void chbTopBlockClick();
    void sedtBlockSizeChange();
    void sedtBlockSpeedChange();
    void pcStyleChange();
    void SolidColorColorChange();
    void cbcDotColorChange();
    void GradientStartColorChange();
    void GradientStopColorChange();
    void GradientStyleChange();
    void GradientDirectionChange();
    void PatternColorChange();
    void PatternStyleChange();
    void combCapChange();
    void combJoinChange();
    void combDashChange();
    void cbcBlockColorChange();
    void combBlockCapChange();

    QPointer<TFrmSnvSpect> overlay;
    bool loading = false;
    // Edits made since the theme was loaded or saved.
    bool unsavedEdits = false;

    QTabWidget *pcDesigner = nullptr;
    // Tab "Spectrum".
    QComboBox *combStyle = nullptr;
    QComboBox *combSize = nullptr;
    QLabel *lbPer = nullptr;
    TrackBarEdit *tbPer = nullptr;
    QCheckBox *chbExcludeTaskBar = nullptr;
    QGroupBox *gbItem = nullptr;
    QDoubleSpinBox *sedtLineSize = nullptr;
    QComboBox *combDash = nullptr;
    TrackBarEdit *tbItemCount = nullptr;
    TrackBarEdit *tbItemHeight = nullptr;
    TrackBarEdit *tbSmoothing = nullptr;
    TrackBarEdit *tbGravity = nullptr;
    QComboBox *combCap = nullptr;
    QComboBox *combJoin = nullptr;
    QLabel *lbDotSize = nullptr;
    // The dots of the dotted ring styles take the line pen's solid colour,
    // whatever its fill kind: this edits that colour from the Spectrum tab.
    ColorComboBox *cbcDotColor = nullptr;
    QLabel *lbDotColor = nullptr;
    QDoubleSpinBox *sedtDotSize = nullptr;
    // Tab "Fill Color".
    QTabWidget *pcStyle = nullptr;
    ColorComboBox *SolidColorColor = nullptr;
    TrackBarEdit *tbSolidAlpha = nullptr;
    ColorComboBox *GradientStartColor = nullptr;
    TrackBarEdit *tbGradientStartColorAlpha = nullptr;
    ColorComboBox *GradientStopColor = nullptr;
    TrackBarEdit *tbGradientStopColorAlpha = nullptr;
    QComboBox *GradientStyle = nullptr;
    QComboBox *GradientDirection = nullptr;
    ColorComboBox *PatternColor = nullptr;
    TrackBarEdit *tbPatternColorAlpha = nullptr;
    QComboBox *PatternStyle = nullptr;
    // Tab "Top Block".
    QCheckBox *chbTopBlock = nullptr;
    QDoubleSpinBox *sedtBlockSize = nullptr;
    QSpinBox *sedtBlockSpeed = nullptr;
    QComboBox *combBlockCap = nullptr;
    ColorComboBox *cbcBlockColor = nullptr;
    TrackBarEdit *tbBlockColorAlpha = nullptr;
    // Bottom strip.
    QPushButton *btOK = nullptr;
    QPushButton *btClose = nullptr;
};
