// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/SettingsWindow.h"

#include "core/capture/LoopbackCapture.h"
#include "core/scene/SpectrumItem.h"
#include "core/settings/MonitorChoice.h"
#include "foundation/ApplicationFolders.h"
#include "foundation/Product.h"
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

#include <algorithm>
#include <iterator>

namespace {

constexpr int ListItemHeight = 19;
// The sound source's own description, kept to name it while it is away.
constexpr int DescriptionRole = Qt::UserRole + 1;

struct SpeedChoice {
    int stored; // Spirituality
    const char *text;
};
constexpr int NormalSpeed = 0;
constexpr SpeedChoice SpeedChoices[] = {
    {1, "Low"}, {NormalSpeed, "Normal"}, {2, "High"}, {3, "Very High"}, {4, "Smooth (60 fps)"},
};

// The lists drop below their box, as every HUD list does, with rows of one height.
const QString ListStyle
    = QStringLiteral("QComboBox { combobox-popup: 0; }"
                     "QComboBox QAbstractItemView::item { min-height: %1px; padding: 0 6px; }");

QComboBox *createList(QWidget *parent, const char *name, QRect geometry)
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

QLabel *createLabel(QWidget *parent, const char *name, QRect geometry)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QCheckBox *createCheckBox(QWidget *parent, const char *name, QRect geometry)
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
static void initSpinArrowResources()
{
    Q_INIT_RESOURCE(Designer);
}

SettingsWindow::SettingsWindow(Settings &settings, SettingsWindowHooks hooks, QWidget *parent)
    : HudWindow(settings, parent), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("SettingsWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(ClientWidth, ClientHeight);
    createControls();
    loadValues();
    centerOnScreen();
}

void SettingsWindow::createControls()
{
    autoStartCheck = createCheckBox(content(), "autoStartCheck", QRect(55, 70, 491, 19));
    highPerformanceCheck
        = createCheckBox(content(), "highPerformanceCheck", QRect(64, 363, 491, 19));
    // Kept for the setting's sake; nothing in the program uses it.
    highPerformanceCheck->setVisible(false);
    languageLabel = createLabel(content(), "languageLabel", QRect(58, 116, 140, 20));
    languageCombo = createList(content(), "languageCombo", QRect(198, 115, 348, 22));
    monitorLabel = createLabel(content(), "monitorLabel", QRect(58, 167, 140, 15));
    monitorCombo = createList(content(), "monitorCombo", QRect(198, 164, 348, 22));
    speedLabel = createLabel(content(), "speedLabel", QRect(58, 215, 140, 15));
    speedCombo = createList(content(), "speedCombo", QRect(198, 212, 348, 22));
    // Slowest to fastest; each item carries the number stored for it, which
    // older settings files already hold.
    for (const SpeedChoice &speed : SpeedChoices)
        speedCombo->addItem(QLatin1String(speed.text), speed.stored);
    createSensitivityGroup();
    sourceLabel = createLabel(content(), "sourceLabel", QRect(58, 329, 140, 15));
    sourceCombo = createList(content(), "sourceCombo", QRect(198, 326, 348, 22));
    showOnLabel = createLabel(content(), "showOnLabel", QRect(58, 365, 140, 15));
    showOnCombo = createList(content(), "showOnCombo", QRect(198, 362, 348, 22));
    showOnCombo->addItems({QString(), QString()}); // worded in refreshSettingsTexts

    connect(autoStartCheck, &QCheckBox::toggled, this, &SettingsWindow::onAutoStartToggled);
    connect(highPerformanceCheck, &QCheckBox::toggled, this,
            &SettingsWindow::onHighPerformanceToggled);
    connect(languageCombo, &QComboBox::currentIndexChanged, this,
            &SettingsWindow::onLanguageChosen);
    connect(monitorCombo, &QComboBox::currentIndexChanged, this, &SettingsWindow::onMonitorChosen);
    connect(speedCombo, &QComboBox::currentIndexChanged, this, &SettingsWindow::onSpeedChosen);
    connect(sourceCombo, &QComboBox::currentIndexChanged, this, &SettingsWindow::onSourceChosen);
    connect(showOnCombo, &QComboBox::currentIndexChanged, this, &SettingsWindow::onShowOnChosen);
    createProgramButtons();
}

void SettingsWindow::createProgramButtons()
{
    if (!m_hooks.themeConfig || !m_hooks.changeTheme || !m_hooks.toggleSpectrum
        || !m_hooks.spectrumHidden || !m_hooks.about || !m_hooks.exitProgram)
        return;
    // Two rows below the lists, in the menu's order; the window grows to hold the second.
    int slot = 0;
    const auto button = [this, &slot](const char *name, const std::function<void()> &command) {
        auto *created = new QPushButton(content());
        created->setObjectName(QLatin1String(name));
        created->setGeometry(58 + 170 * (slot % 3), 406 + 44 * (slot / 3), 160, 30);
        ++slot;
        connect(created, &QPushButton::clicked, this, [command] { command(); });
        return created;
    };
    setFixedSize(ClientWidth, ClientHeight + 44);
    editThemeButton = button("editThemeButton", m_hooks.themeConfig);
    chooseThemeButton = button("chooseThemeButton", m_hooks.changeTheme);
    hideSpectrumButton = button("hideSpectrumButton", [this] {
        m_hooks.toggleSpectrum();
        refreshProgramButtons();
    });
    aboutButton = button("aboutButton", m_hooks.about);
    quitButton = button("quitButton", m_hooks.exitProgram);
}

void SettingsWindow::refreshProgramButtons()
{
    if (!editThemeButton)
        return;
    editThemeButton->setText(translate(QStringLiteral("Theme Config")) + QStringLiteral("..."));
    chooseThemeButton->setText(translate(QStringLiteral("Change Theme")) + QStringLiteral("..."));
    hideSpectrumButton->setText(translate(m_hooks.spectrumHidden()
                                              ? QStringLiteral("Show Spectrum")
                                              : QStringLiteral("Hide Spectrum")));
    aboutButton->setText(translate(QStringLiteral("About")));
    quitButton->setText(translate(QStringLiteral("Exit")));
}

void SettingsWindow::createSensitivityGroup()
{
    sensitivityGroup = new QGroupBox(content());
    sensitivityGroup->setObjectName(QStringLiteral("sensitivityGroup"));
    sensitivityGroup->setGeometry(55, 250, 491, 62);
    gainLabel = createLabel(sensitivityGroup, "gainLabel", QRect(3, 28, 140, 20));
    gainSpin = new QSpinBox(sensitivityGroup);
    gainSpin->setObjectName(QStringLiteral("gainSpin"));
    gainSpin->setGeometry(143, 27, 110, 22);
    gainSpin->setRange(SpectrumItem::MinGainDb, SpectrumItem::MaxGainDb);
    gainSpin->setSuffix(QStringLiteral(" dB"));
    initSpinArrowResources();
    gainSpin->setStyleSheet(GainBoxStyle);
    // One write per value the user settles on, not one per digit typed.
    gainSpin->setKeyboardTracking(false);
    autoGainCheck = createCheckBox(sensitivityGroup, "autoGainCheck", QRect(273, 29, 210, 19));
    connect(gainSpin, &QSpinBox::valueChanged, this, &SettingsWindow::onGainChanged);
    connect(autoGainCheck, &QCheckBox::toggled, this, &SettingsWindow::onAutoGainToggled);
}

void SettingsWindow::fillSensitivityGroup()
{
    gainSpin->setValue(m_settings.integer(Setting::SensitivityGain));
    autoGainCheck->setChecked(m_settings.flag(Setting::AutoSensitivity));
    // The automatic gain starts from the chosen one and then goes its own way.
    gainSpin->setEnabled(!m_settings.flag(Setting::AutoSensitivity));
}

void SettingsWindow::translateSensitivityGroup()
{
    sensitivityGroup->setTitle(translate(QStringLiteral("Sensitivity")));
    gainLabel->setText(translate(QStringLiteral("Gain")));
    autoGainCheck->setText(translate(QStringLiteral("Automatic sensitivity")));
}

void SettingsWindow::loadValues()
{
    refreshSettingsTexts();
    const bool wasFilling = m_filling;
    m_filling = true;
    const auto done = qScopeGuard([this, wasFilling] { m_filling = wasFilling; });

    autoStartCheck->setChecked(m_settings.flag(Setting::AutoStart));
    highPerformanceCheck->setChecked(m_settings.flag(Setting::HighPerformanceMode));
    fillLanguageList();
    fillMonitorList();
    // An unknown number runs at the normal speed, which the list then shows.
    const int speed = speedCombo->findData(m_settings.integer(Setting::AnimationSpeed));
    speedCombo->setCurrentIndex(speed >= 0 ? speed : speedCombo->findData(NormalSpeed));
    fillSensitivityGroup();
    showOnCombo->setCurrentIndex(m_settings.flag(Setting::EveryMonitor) ? 1 : 0);
}

void SettingsWindow::refreshSettingsTexts()
{
    const bool wasFilling = m_filling;
    m_filling = true;
    const auto done = qScopeGuard([this, wasFilling] { m_filling = wasFilling; });

    setCaption(translate(QStringLiteral("Settings"), LangSection));
    autoStartCheck->setText(translate(QStringLiteral("Auto run when Windows starts")));
    highPerformanceCheck->setText(
        translate(QStringLiteral("Enable High Performance Mode (Use more memory)")));
    languageLabel->setText(translate(QStringLiteral("Choose Language")));
    monitorLabel->setText(translate(QStringLiteral("Choose Monitor")));
    speedLabel->setText(translate(QStringLiteral("Spectrum spirituality")));
    sourceLabel->setText(translate(QStringLiteral("Sound source")));
    showOnLabel->setText(translate(QStringLiteral("Show on")));
    showOnCombo->setItemText(0, translate(QStringLiteral("One monitor (the chosen one)")));
    showOnCombo->setItemText(1, translate(QStringLiteral("Every monitor")));
    fillMonitorList();
    fillSourceList();
    refreshProgramButtons();
    for (int i = 0; i < speedCombo->count(); ++i)
        speedCombo->setItemText(i, translate(QLatin1String(SpeedChoices[i].text)));
    translateSensitivityGroup();
}

void SettingsWindow::fillLanguageList()
{
    languageCombo->clear();
    // Case-sensitive: the file loaded is the item's text + ".txt". Sorted by
    // name, as a raw directory read comes in no useful order.
    const QDir::Filters kinds = QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive;
    const QStringList files
        = QDir(applicationFolders().langFolder)
              .entryList({QStringLiteral("*.txt")}, kinds, QDir::Name | QDir::IgnoreCase);
    for (const QString &file : files)
        languageCombo->addItem(languageFileDisplayName(applicationFolders().langFolder + file),
                               file.chopped(4));
    // The first item added became current by itself: select only a match, or
    // the file in force when the stored name has none (English on a first start).
    languageCombo->setCurrentIndex(-1);
    const QString inForce = QFileInfo(languageFilePath()).completeBaseName();
    for (const QString &name : {m_settings.text(Setting::Language).trimmed(), inForce}) {
        const int index = name.isEmpty()
            ? -1
            : languageCombo->findData(name, Qt::UserRole, Qt::MatchFixedString);
        if (index >= 0) {
            languageCombo->setCurrentIndex(index);
            return;
        }
    }
}

void SettingsWindow::fillMonitorList()
{
    monitorCombo->clear();
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (qsizetype n = 1; n <= screens.size(); ++n)
        monitorCombo->addItem(monitorCaption(int(n), *screens[n - 1]));
    // The monitor the overlay is on, also while the stored one is away.
    monitorCombo->setCurrentIndex(screens.isEmpty() ? -1 : currentMonitorIndex(m_settings));
}

void SettingsWindow::fillSourceList()
{
    const bool wasFilling = m_filling;
    m_filling = true;
    const auto done = qScopeGuard([this, wasFilling] { m_filling = wasFilling; });

    const QList<SoundDevice> devices
        = m_hooks.soundDevices ? m_hooks.soundDevices() : QList<SoundDevice>();
    // An output and an input often share a description ("Built-in Audio").
    const QString output = translate(QStringLiteral("Output"));
    const QString input = translate(QStringLiteral("Input"));
    const QString application = translate(QStringLiteral("Application"));
    QList<std::pair<QString, QString>> entries; // text, stored name
    entries.append({translate(QStringLiteral("Default output (follows changes)")), QString()});
    QList<QString> icons{QString()};
    QList<QString> descriptions{QString()};
    for (const SoundDevice &device : devices) {
        const QString &kind = device.application ? application : device.input ? input : output;
        entries.append({kind + QStringLiteral(": ") + device.description, device.name});
        icons.append(device.iconName);
        descriptions.append(device.description);
    }
    const QString stored = m_settings.text(Setting::SoundSource);
    const auto isStored = [&](const auto &entry) { return entry.second == stored; };
    if (std::none_of(entries.begin(), entries.end(), isStored)) {
        // Unplugged or silent for now: the choice is kept and shown by the
        // name the list gave it, the default plays meanwhile.
        const QString app = applicationOfSource(stored);
        QString description = m_settings.text(Setting::SoundSourceDescription);
        if (!app.isEmpty())
            description = application + QStringLiteral(": ") + app;
        else if (description.isEmpty())
            description = stored;
        const QString away = translate(app.isEmpty() ? QStringLiteral("not connected")
                                                     : QStringLiteral("not playing"));
        entries.append({description + QStringLiteral(" (") + away + QStringLiteral(")"), stored});
        icons.append(QString());
        descriptions.append(m_settings.text(Setting::SoundSourceDescription));
    }
    // Refreshed while open: an unchanged list is left alone, so an open
    // popup stays where it is.
    bool same = sourceCombo->count() == entries.size();
    for (int i = 0; same && i < sourceCombo->count(); ++i)
        same = sourceCombo->itemText(i) == entries[i].first
            && sourceCombo->itemData(i).toString() == entries[i].second;
    if (!same) {
        sourceCombo->clear();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            sourceCombo->addItem(icons[i].isEmpty() ? QIcon() : QIcon::fromTheme(icons[i]),
                                 entries[i].first, entries[i].second);
            sourceCombo->setItemData(int(i), descriptions[i], DescriptionRole);
        }
    }
    sourceCombo->setCurrentIndex(
        int(std::find_if(entries.begin(), entries.end(), isStored) - entries.begin()));
}

bool SettingsWindow::ignoreChange() const
{
    return m_filling || !isVisible();
}

void SettingsWindow::onAutoStartToggled()
{
    if (ignoreChange())
        return;
    const bool enabled = autoStartCheck->isChecked();
    // The login entry first, then the settings file, as always.
    m_hooks.desktop->setAutoStart(enabled, ProductDisplayName);
    m_settings.set(Setting::AutoStart, enabled);
}

void SettingsWindow::onHighPerformanceToggled()
{
    if (ignoreChange())
        return;
    m_settings.set(Setting::HighPerformanceMode, highPerformanceCheck->isChecked());
}

void SettingsWindow::onLanguageChosen()
{
    if (ignoreChange())
        return;
    const QString name = languageCombo->currentIndex() < 0
        ? QStringLiteral("Default")
        : languageCombo->currentData().toString();
    if (name == m_settings.text(Setting::Language))
        return;
    // The tray menu and this window re-translate as they hear of it.
    m_settings.set(Setting::Language, name);
}

void SettingsWindow::onMonitorChosen()
{
    if (ignoreChange())
        return;
    const int index = monitorCombo->currentIndex();
    const QList<QScreen *> screens = QGuiApplication::screens();
    // The overlay moves there as it hears of it.
    m_settings.setMonitor(
        index, index >= 0 && index < screens.size() ? screens[index]->name() : QString());
}

void SettingsWindow::onSpeedChosen()
{
    if (ignoreChange())
        return;
    // The poll takes the new interval as it hears of it.
    m_settings.set(Setting::AnimationSpeed, speedCombo->currentData().toInt());
}

void SettingsWindow::onGainChanged()
{
    if (ignoreChange())
        return;
    // The overlay takes the new gain as it hears of it.
    m_settings.set(Setting::SensitivityGain, gainSpin->value());
}

void SettingsWindow::onAutoGainToggled()
{
    if (ignoreChange())
        return;
    gainSpin->setEnabled(!autoGainCheck->isChecked());
    m_settings.set(Setting::AutoSensitivity, autoGainCheck->isChecked());
}

void SettingsWindow::onSourceChosen()
{
    if (ignoreChange())
        return;
    // The capture moves to the device as it hears of it. The name shown is
    // kept first, to name the device while it is away.
    m_settings.set(Setting::SoundSourceDescription,
                   sourceCombo->currentData(DescriptionRole).toString());
    m_settings.set(Setting::SoundSource, sourceCombo->currentData().toString());
}

void SettingsWindow::onShowOnChosen()
{
    if (ignoreChange())
        return;
    // The overlay adds or drops its copies as it hears of it.
    m_settings.set(Setting::EveryMonitor, showOnCombo->currentIndex() == 1);
}

void SettingsWindow::closeEvent(QCloseEvent *event)
{
    HudWindow::closeEvent(event);
    // Give back what the window's texts and lists held.
    releaseFreeMemory();
}
