// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/themes/ThemeSession.h"

#include "core/themes/ThemeLibrary.h"
#include "core/themes/ThemeReader.h"
#include "foundation/ApplicationFolders.h"
#include "foundation/Globals.h"
#include "foundation/Translation.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace {

QByteArray Digest(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Empty when the file cannot be read.
QByteArray FileDigest(const QString &path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? Digest(in.readAll()) : QByteArray();
}

} // namespace

ThemeSession::ThemeSession()
{
    spectrum.SetParent(&scene.Root());
    spectrum.SetAlign(ItemAlign::FillParent);
}

ThemeSession::~ThemeSession()
{
    spectrum.SetParent(nullptr);
}

ThemeLoadOutcome ThemeSession::Load(const QString &themeFolder)
{
    folder = themeFolder;
    file = folder + ThemeFileName;
    spectrumElement = {};
    if (!QFileInfo(file).isFile())
        return ThemeLoadOutcome::MissingFile;
    fileDigest = FileDigest(file);
    return Loaded(document.Load(file));
}

ThemeLoadOutcome ThemeSession::LoadFromBytes(const QByteArray &bytes, const QString &themeFolder)
{
    folder = themeFolder;
    file.clear();
    spectrumElement = {};
    return Loaded(document.LoadFromBytes(bytes));
}

ThemeLoadOutcome ThemeSession::Loaded(ThemeParseResult result)
{
    switch (result) {
    case ThemeParseResult::Unreadable:
        return ThemeLoadOutcome::Unreadable;
    case ThemeParseResult::NoRoot:
        return ThemeLoadOutcome::NoRoot;
    case ThemeParseResult::NoSpectrum:
        return ThemeLoadOutcome::NoSpectrum;
    case ThemeParseResult::Ok:
        break;
    }
    spectrumElement = document.SpectrumElement();
    ApplyTheme();
    return ThemeLoadOutcome::Ok;
}

QString ThemeSession::LoadFallback(const QString &themesFolder, const QString &failed)
{
    QStringList candidates = ListThemes(themesFolder);
    if (candidates.removeAll(DefaultThemeName) > 0)
        candidates.prepend(DefaultThemeName);
    candidates.removeAll(failed);
    for (const QString &name : std::as_const(candidates)) {
        if (Load(WithTrailingSlash(themesFolder + name)) == ThemeLoadOutcome::Ok)
            return name;
    }
    return {};
}

void ThemeSession::ApplyTheme()
{
    const OverlayPlacement placement = ReadPlacementAttributes(spectrumElement);
    AlignStyle = placement.alignStyle;
    AlignPercent = placement.alignPercent;
    ExcludeTaskBarArea = placement.excludeTaskBarArea;
    if (onPlacementRead)
        onPlacementRead();
    ReadSpectrumAttributes(spectrumElement, spectrum, folder);
    spectrum.SetAlign(ItemAlign::FillParent);
    spectrum.Repaint();
}

FileWriteResult ThemeSession::Save()
{
    const QByteArray bytes = document.Serialize();
    FileWriteResult result = WriteFileAtomically(file, bytes);
    if (result)
        fileDigest = Digest(bytes);
    return result;
}

bool ThemeSession::FileChangedOnDisk() const
{
    return !file.isEmpty() && FileDigest(file) != fileDigest;
}

ThemeReloadOutcome ThemeSession::ReloadChanged()
{
    if (file.isEmpty())
        return ThemeReloadOutcome::Unchanged;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return ThemeReloadOutcome::Unusable; // gone between an editor's rename and its write
    const QByteArray bytes = in.readAll();
    const QByteArray digest = Digest(bytes);
    if (digest == fileDigest)
        return ThemeReloadOutcome::Unchanged;
    // Tried aside first: a failed parse would empty the document the look
    // and the designer are built on.
    ThemeDocument trial;
    if (trial.LoadFromBytes(bytes) != ThemeParseResult::Ok)
        return ThemeReloadOutcome::Unusable;
    fileDigest = digest;
    return Loaded(document.LoadFromBytes(bytes)) == ThemeLoadOutcome::Ok
        ? ThemeReloadOutcome::Reloaded
        : ThemeReloadOutcome::Unusable;
}

QString ThemeLoadFailureText(ThemeLoadOutcome outcome, const QString &themeFile)
{
    switch (outcome) {
    case ThemeLoadOutcome::MissingFile:
        return QStringLiteral("xul file not found: ") + themeFile;
    case ThemeLoadOutcome::Unreadable:
        return QStringLiteral("xml parse faild:") + themeFile;
    case ThemeLoadOutcome::NoRoot:
        return QStringLiteral("xul root is null");
    case ThemeLoadOutcome::NoSpectrum:
        return QStringLiteral("Invalide XML,Can not find spectrum node");
    case ThemeLoadOutcome::Ok:
        break;
    }
    return {};
}

QString ShownInsteadText(const QString &themeName)
{
    return FormatPercentS(Translate(QStringLiteral("The theme \"%s\" is shown instead.")),
                          themeName);
}
