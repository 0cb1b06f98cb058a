// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/FrmSnvSettings.h"

#include "core/capture/LoopbackCapture.h"
#include "core/settings/MonitorChoice.h"
#include "core/spectrum/WsSpect.h"
#include "foundation/Globals.h"
#include "foundation/ReleaseFreeMemory.h"
#include "foundation/Settings.h"
#include "foundation/SettingsStore.h"
#include "foundation/Translation.h"
#include "platform/DesktopIntegration.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListView>
#include <QScopeGuard>
#include <QScreen>

#include <iterator>

namespace {

constexpr int ListItemHeight = 19;

// The lists drop below their box, as every HUD list does, with rows of one height.
const QString ListStyle
    = QStringLiteral("QComboBox { combobox-popup: 0; }"
                     "QComboBox QAbstractItemView::item { min-height: %1px; padding: 0 6px; }");

QComboBox *CreateList(QWidget *parent, const char *name, QRect geometry)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setView(new QListView(list)); // a plain view takes the row style
    // On the list itself: a window's sheet that replaces the HUD sheet after
    // construction is not taken up.
    list->setStyleSheet(ListStyle.arg(ListItemHeight));
    list->setGeometry(geometry);
    list->setMaxVisibleItems(12);
    return list;
}

QLabel *CreateLabel(QWidget *parent, const char *name, QRect geometry)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QCheckBox *CreateCheckBox(QWidget *parent, const char *name, QRect geometry)
{
    auto *box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(geometry);
    return box;
}

// The HUD sheet draws no spin arrows of its own: the designer's, from the
// same library.
const QString GainBoxStyle = QStringLiteral(
    "QAbstractSpinBox::up-button, QAbstractSpinBox::down-button { subcontrol-origin: border;"
    " width: 18px; border: none; background: transparent; }"
    "QAbstractSpinBox::up-button { subcontrol-position: top right; }"
    "QAbstractSpinBox::down-button { subcontrol-position: bottom right; }"
    "QAbstractSpinBox::up-button:hover, QAbstractSpinBox::down-button:hover { background: #2a3250; "
    "}"
    "QAbstractSpinBox::up-arrow { image: url(:/designer/images/spin-up.png); width: 10px; height: "
    "6px; }"
    "QAbstractSpinBox::down-arrow { image: url(:/designer/images/spin-down.png); width: 10px;"
    " height: 6px; }");

} // namespace

// The resources live in a static library: nothing else would pull them in.
static void InitSpinArrowResources()
{
    Q_INIT_RESOURCE(Designer);
}

TFrmSnvSettings::TFrmSnvSettings(SettingsWindowHooks hooks, QWidget *parent)
    : HudWindow(parent), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("FrmSnvSettings"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(ClientWidth, ClientHeight);
    CreateControls();
    FormCreate();
    centerOnScreen();
}

void TFrmSnvSettings::CreateControls()
{
    chbAutorun = CreateCheckBox(content(), "chbAutorun", QRect(55, 70, 491, 19));
    chbHighPerf = CreateCheckBox(content(), "chbHighPerf", QRect(64, 363, 491, 19));
    // Kept for the setting's sake; nothing in the program uses it.
    chbHighPerf->setVisible(false);
    lblang = CreateLabel(content(), "lblang", QRect(58, 116, 140, 20));
    combLang = CreateList(content(), "combLang", QRect(198, 115, 348, 22));
    lbmonitor = CreateLabel(content(), "lbmonitor", QRect(58, 167, 140, 15));
    combMonitor = CreateList(content(), "combMonitor", QRect(198, 164, 348, 22));
    lbSpir = CreateLabel(content(), "lbSpir", QRect(58, 215, 140, 15));
    combSpir = CreateList(content(), "combSpir", QRect(198, 212, 348, 22));
    // Item index = stored value: the texts are replaced in place, never reordered.
    combSpir->addItems({QStringLiteral("Normal"), QStringLiteral("Low"), QStringLiteral("High"),
                        QStringLiteral("Very High"), QStringLiteral("Smooth (60 fps)")});
    CreateSensitivityGroup();
    lbSource = CreateLabel(content(), "lbSource", QRect(58, 329, 140, 15));
    combSource = CreateList(content(), "combSource", QRect(198, 326, 348, 22));
    lbShowOn = CreateLabel(content(), "lbShowOn", QRect(58, 365, 140, 15));
    combShowOn = CreateList(content(), "combShowOn", QRect(198, 362, 348, 22));
    combShowOn->addItems({QString(), QString()}); // worded in RefreshSettingsTexts

    connect(chbAutorun, &QCheckBox::toggled, this, &TFrmSnvSettings::chbAutorunChange);
    connect(chbHighPerf, &QCheckBox::toggled, this, &TFrmSnvSettings::chbHighPerfChange);
    connect(combLang, &QComboBox::currentIndexChanged, this, &TFrmSnvSettings::combLangChange);
    connect(combMonitor, &QComboBox::currentIndexChanged, this,
            &TFrmSnvSettings::combMonitorChange);
    connect(combSpir, &QComboBox::currentIndexChanged, this, &TFrmSnvSettings::combSpirChange);
    connect(combSource, &QComboBox::currentIndexChanged, this, &TFrmSnvSettings::combSourceChange);
    connect(combShowOn, &QComboBox::currentIndexChanged, this, &TFrmSnvSettings::combShowOnChange);
    CreateProgramButtons();
}

void TFrmSnvSettings::CreateProgramButtons()
{
    if (!m_hooks.themeConfig || !m_hooks.changeTheme || !m_hooks.exitProgram)
        return;
    const auto button = [this](const char *name, int left, const std::function<void()> &command) {
        auto *created = new QPushButton(content());
        created->setObjectName(QLatin1String(name));
        created->setGeometry(left, 406, 160, 30);
        connect(created, &QPushButton::clicked, this, [command] { command(); });
        return created;
    };
    btnThemeConfig = button("btnThemeConfig", 58, m_hooks.themeConfig);
    btnChangeTheme = button("btnChangeTheme", 228, m_hooks.changeTheme);
    btnExit = button("btnExit", 398, m_hooks.exitProgram);
}

void TFrmSnvSettings::CreateSensitivityGroup()
{
    gbSensitivity = new QGroupBox(content());
    gbSensitivity->setObjectName(QStringLiteral("gbSensitivity"));
    gbSensitivity->setGeometry(55, 250, 491, 62);
    lbGain = CreateLabel(gbSensitivity, "lbGain", QRect(3, 28, 140, 20));
    sedtGain = new QSpinBox(gbSensitivity);
    sedtGain->setObjectName(QStringLiteral("sedtGain"));
    sedtGain->setGeometry(143, 27, 110, 22);
    sedtGain->setRange(TwsSpect::MinGainDb, TwsSpect::MaxGainDb);
    sedtGain->setSuffix(QStringLiteral(" dB"));
    InitSpinArrowResources();
    sedtGain->setStyleSheet(GainBoxStyle);
    // One write per value the user settles on, not one per digit typed.
    sedtGain->setKeyboardTracking(false);
    chbAutoSens = CreateCheckBox(gbSensitivity, "chbAutoSens", QRect(273, 29, 210, 19));
    connect(sedtGain, &QSpinBox::valueChanged, this, &TFrmSnvSettings::sedtGainChange);
    connect(chbAutoSens, &QCheckBox::toggled, this, &TFrmSnvSettings::chbAutoSensChange);
}

void TFrmSnvSettings::FillSensitivityGroup()
{
    sedtGain->setValue(SensitivityGain);
    chbAutoSens->setChecked(AutoSensitivity);
    // The automatic gain starts from the chosen one and then goes its own way.
    sedtGain->setEnabled(!AutoSensitivity);
}

void TFrmSnvSettings::TranslateSensitivityGroup()
{
    gbSensitivity->setTitle(Translate(QStringLiteral("Sensitivity")));
    lbGain->setText(Translate(QStringLiteral("Gain")));
    chbAutoSens->setText(Translate(QStringLiteral("Automatic sensitivity")));
}

void TFrmSnvSettings::FormCreate()
{
    RefreshSettingsTexts();
    const bool wasFilling = m_filling;
    m_filling = true;
    const auto done = qScopeGuard([this, wasFilling] { m_filling = wasFilling; });

    chbAutorun->setChecked(AutoStartEnabled);
    chbHighPerf->setChecked(HighPerformanceMode);
    FillLanguageList();
    FillMonitorList();
    combSpir->setCurrentIndex(SpectrumSensitivity >= 0 && SpectrumSensitivity < combSpir->count()
                                  ? SpectrumSensitivity
                                  : 0);
    FillSensitivityGroup();
    combShowOn->setCurrentIndex(EveryMonitor ? 1 : 0);
}

void TFrmSnvSettings::RefreshSettingsTexts()
{
    const bool wasFilling = m_filling;
    m_filling = true;
    const auto done = qScopeGuard([this, wasFilling] { m_filling = wasFilling; });

    setCaption(Translate(QStringLiteral("Settings"), LangSection));
    chbAutorun->setText(Translate(QStringLiteral("Auto run when Windows starts")));
    chbHighPerf->setText(
        Translate(QStringLiteral("Enable High Performance Mode (Use more memory)")));
    lblang->setText(Translate(QStringLiteral("Choose Language")));
    lbmonitor->setText(Translate(QStringLiteral("Choose Monitor")));
    lbSpir->setText(Translate(QStringLiteral("Spectrum spirituality")));
    lbSource->setText(Translate(QStringLiteral("Sound source")));
    lbShowOn->setText(Translate(QStringLiteral("Show on")));
    combShowOn->setItemText(0, Translate(QStringLiteral("One monitor (the chosen one)")));
    combShowOn->setItemText(1, Translate(QStringLiteral("Every monitor")));
    FillMonitorList();
    FillSourceList();
    if (btnThemeConfig) {
        btnThemeConfig->setText(Translate(QStringLiteral("Theme Config")) + QStringLiteral("..."));
        btnChangeTheme->setText(Translate(QStringLiteral("Change Theme")) + QStringLiteral("..."));
        btnExit->setText(Translate(QStringLiteral("Exit")));
    }
    const char *const speeds[] = {"Normal", "Low", "High", "Very High", "Smooth (60 fps)"};
    for (int i = 0; i < combSpir->count() && i < int(std::size(speeds)); ++i)
        combSpir->setItemText(i, Translate(QLatin1String(speeds[i])));
    TranslateSensitivityGroup();
}

void TFrmSnvSettings::FillLanguageList()
{
    combLang->clear();
    // Case-sensitive: the file loaded is the item's text + ".txt". Sorted by
    // name, as a raw directory read comes in no useful order.
    const QDir::Filters kinds = QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive;
    const QStringList files
        = QDir(Folders.LangFolder)
              .entryList({QStringLiteral("*.txt")}, kinds, QDir::Name | QDir::IgnoreCase);
    for (const QString &file : files)
        combLang->addItem(LanguageFileDisplayName(Folders.LangFolder + file), file.chopped(4));
    // The first item added became current by itself: select only a match, or
    // the file in force when the stored name has none (English on a first start).
    combLang->setCurrentIndex(-1);
    const QString inForce = QFileInfo(LangFilePath).completeBaseName();
    for (const QString &name : {CurrentLangName.trimmed(), inForce}) {
        const int index
            = name.isEmpty() ? -1 : combLang->findData(name, Qt::UserRole, Qt::MatchFixedString);
        if (index >= 0) {
            combLang->setCurrentIndex(index);
            return;
        }
    }
}

void TFrmSnvSettings::FillMonitorList()
{
    combMonitor->clear();
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (qsizetype n = 1; n <= screens.size(); ++n)
        combMonitor->addItem(MonitorLabel(int(n), *screens[n - 1]));
    // The monitor the overlay is on, also while the stored one is away.
    combMonitor->setCurrentIndex(screens.isEmpty() ? -1 : CurrentMonitorIndex());
}

void TFrmSnvSettings::FillSourceList()
{
    const bool wasFilling = m_filling;
    m_filling = true;
    const auto done = qScopeGuard([this, wasFilling] { m_filling = wasFilling; });

    combSource->clear();
    combSource->addItem(Translate(QStringLiteral("Default output (follows changes)")), QString());
    const QList<SoundDevice> devices
        = m_hooks.soundDevices ? m_hooks.soundDevices() : QList<SoundDevice>();
    // An output and an input often share a description ("Built-in Audio").
    const QString output = Translate(QStringLiteral("Output"));
    const QString input = Translate(QStringLiteral("Input"));
    for (const SoundDevice &device : devices)
        combSource->addItem((device.input ? input : output) + QStringLiteral(": ")
                                + device.description,
                            device.name);
    int chosen = combSource->findData(SoundSource);
    if (chosen < 0) {
        // Unplugged for now: the choice is kept and shown, the default plays meanwhile.
        combSource->addItem(SoundSource + QStringLiteral(" (")
                                + Translate(QStringLiteral("not connected")) + QStringLiteral(")"),
                            SoundSource);
        chosen = combSource->count() - 1;
    }
    combSource->setCurrentIndex(chosen);
}

bool TFrmSnvSettings::IgnoreChange() const
{
    return m_filling || !isVisible();
}

void TFrmSnvSettings::chbAutorunChange()
{
    if (IgnoreChange())
        return;
    const bool enabled = chbAutorun->isChecked();
    // The login entry first, then the settings file, as always.
    m_hooks.desktop->setAutoStart(enabled, ProductDisplayName);
    Settings::instance().setAutoStart(enabled);
}

void TFrmSnvSettings::chbHighPerfChange()
{
    if (IgnoreChange())
        return;
    Settings::instance().setHighPerformanceMode(chbHighPerf->isChecked());
}

void TFrmSnvSettings::combLangChange()
{
    if (IgnoreChange())
        return;
    const QString name = combLang->currentIndex() < 0 ? QStringLiteral("Default")
                                                      : combLang->currentData().toString();
    if (name == CurrentLangName)
        return;
    // The tray menu and this window re-translate as they hear of it.
    Settings::instance().setLanguage(name);
}

void TFrmSnvSettings::combMonitorChange()
{
    if (IgnoreChange())
        return;
    const int index = combMonitor->currentIndex();
    const QList<QScreen *> screens = QGuiApplication::screens();
    // The overlay moves there as it hears of it.
    Settings::instance().setMonitor(
        index, index >= 0 && index < screens.size() ? screens[index]->name() : QString());
}

void TFrmSnvSettings::combSpirChange()
{
    if (IgnoreChange())
        return;
    // The poll takes the new interval as it hears of it.
    Settings::instance().setSpectrumSensitivity(combSpir->currentIndex());
}

void TFrmSnvSettings::sedtGainChange()
{
    if (IgnoreChange())
        return;
    // The overlay takes the new gain as it hears of it.
    Settings::instance().setSensitivityGain(sedtGain->value());
}

void TFrmSnvSettings::chbAutoSensChange()
{
    if (IgnoreChange())
        return;
    sedtGain->setEnabled(!chbAutoSens->isChecked());
    Settings::instance().setAutoSensitivity(chbAutoSens->isChecked());
}

void TFrmSnvSettings::combSourceChange()
{
    if (IgnoreChange())
        return;
    // The capture moves to the device as it hears of it.
    Settings::instance().setSoundSource(combSource->currentData().toString());
}

void TFrmSnvSettings::combShowOnChange()
{
    if (IgnoreChange())
        return;
    // The overlay adds or drops its copies as it hears of it.
    Settings::instance().setEveryMonitor(combShowOn->currentIndex() == 1);
}

void TFrmSnvSettings::closeEvent(QCloseEvent *event)
{
    HudWindow::closeEvent(event);
    // Give back what the window's texts and lists held.
    ReleaseFreeMemory();
}
