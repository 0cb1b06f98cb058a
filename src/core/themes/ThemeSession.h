// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A theme as it is shown: the document, its spectrum element, the scene with
// the spectrum widget that draws it, and where the overlay sits. The overlay
// window, the render tool and the fuzz target load themes through it.
#include "core/scene/Scene.h"
#include "core/scene/SpectrumItem.h"
#include "core/themes/ThemeLook.h"
#include "core/themes/ThemeXml.h"

#include <QString>

#include <functional>

enum class ThemeLoadOutcome { Ok, MissingFile, Unreadable, NoRoot, NoSpectrum };
enum class ThemeReloadOutcome { Unchanged, Reloaded, Unusable };

class ThemeSession {
public:
    ThemeSession();
    ~ThemeSession();
    ThemeSession(const ThemeSession &) = delete;
    ThemeSession &operator=(const ThemeSession &) = delete;

    // The theme file in folder (ending in a separator). Unless Ok, the
    // spectrum keeps its look and the placement stays as it was.
    ThemeLoadOutcome load(const QString &folder);
    // The same for a document's bytes; path attributes resolve against folder.
    ThemeLoadOutcome loadFromBytes(const QByteArray &bytes, const QString &folder);
    // After the theme `failed` did not load: loads the first theme of the
    // library that does, DefaultThemeName first, then in the library's order.
    // Its name, or empty when none loads (the look then stays as it was).
    QString loadFallback(const QString &themesFolder, const QString &failed);
    // Reads the placement and the spectrum again from the document, as a load does.
    void applyTheme();
    // What is shown now: the placement and the look the spectrum took.
    ThemeLook look() const { return shownLook(m_spectrum, m_placement); }
    const OverlayPlacement &placement() const { return m_placement; }
    // Shows look: the placement and the spectrum take it (nothing is written).
    void showLook(const ThemeLook &look);
    // Written whole or not at all, to the file last loaded.
    FileWriteResult save();
    // The file no longer holds what was loaded or last saved: another program
    // (an editor, a package import) wrote it, or it is gone.
    bool fileChangedOnDisk() const;
    // The file last loaded, read again when its bytes changed. Unless they
    // make a theme (an editor half-way through a save, a typo) nothing
    // changes at all, so the same bytes are tried again at the next call.
    ThemeReloadOutcome reloadChanged();

    // Called once the placement is read and before the spectrum takes the
    // theme's look: the scene gets its size first, as on screen.
    std::function<void()> onPlacementRead;

    const QString &file() const { return m_file; }
    SpectrumItem &spectrum() { return m_spectrum; }
    Scene &scene() { return m_scene; }
    ThemeDocument &theme() { return m_document; }
    pugi::xml_node spectrumElement() const { return m_spectrumElement; }

private:
    ThemeLoadOutcome loaded(ThemeParseResult result);

    Scene m_scene;
    SpectrumItem m_spectrum;
    ThemeDocument m_document;
    pugi::xml_node m_spectrumElement;
    OverlayPlacement m_placement;
    QString m_folder;
    QString m_file;
    // Of the file's bytes as loaded or last saved.
    QByteArray m_fileDigest;
};

// The notice of a failed load, untranslated as the theme file's rules word
// it: "xul file not found: " + the file, and so on. Empty for Ok.
QString themeLoadFailureText(ThemeLoadOutcome outcome, const QString &themeFile);
// The translated line added to that notice when another theme is shown instead.
QString shownInsteadText(const QString &themeName);
// The notice at start when the chosen theme does not load, in plain words:
// whether its file was missing or could not be used, and, when not empty,
// the theme shown instead.
QString themeNotShownText(const QString &themeName, ThemeLoadOutcome outcome,
                          const QString &shownInstead);
