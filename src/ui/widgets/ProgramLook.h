// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One dark look for everything the program opens: its own windows, the tray
// menu, message boxes and the colour and input dialogs Qt provides.
class QApplication;
class Settings;

void applyProgramLook(QApplication &app);

// Qt's own dialogs (colours, the standard buttons' accelerators) speak the
// chosen language too, where Qt ships a translation for it; call after the
// settings are loaded. settings lasts as long as the application.
void followLanguageInQtDialogs(Settings &settings);
