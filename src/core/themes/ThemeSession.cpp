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
    m_spectrum.SetParent(&m_scene.Root());
    m_spectrum.SetAlign(ItemAlign::FillParent);
}

ThemeSession::~ThemeSession()
{
    m_spectrum.SetParent(nullptr);
}

ThemeLoadOutcome ThemeSession::Load(const QString &themeFolder)
{
    m_folder = themeFolder;
    m_file = m_folder + ThemeFileName;
    m_spectrumElement = {};
    if (!QFileInfo(m_file).isFile())
        return ThemeLoadOutcome::MissingFile;
    m_fileDigest = FileDigest(m_file);
    return Loaded(m_document.Load(m_file));
}

ThemeLoadOutcome ThemeSession::LoadFromBytes(const QByteArray &bytes, const QString &themeFolder)
{
    m_folder = themeFolder;
    m_file.clear();
    m_spectrumElement = {};
    return Loaded(m_document.LoadFromBytes(bytes));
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
    m_spectrumElement = m_document.SpectrumElement();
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
    const OverlayPlacement placement = ReadPlacementAttributes(m_spectrumElement);
    alignStyle = placement.alignStyle;
    alignPercent = placement.alignPercent;
    excludeTaskBarArea = placement.excludeTaskBarArea;
    if (onPlacementRead)
        onPlacementRead();
    ReadSpectrumAttributes(m_spectrumElement, m_spectrum, m_folder);
    m_spectrum.SetAlign(ItemAlign::FillParent);
    m_spectrum.Repaint();
}

FileWriteResult ThemeSession::Save()
{
    const QByteArray bytes = m_document.Serialize();
    FileWriteResult result = WriteFileAtomically(m_file, bytes);
    if (result)
        m_fileDigest = Digest(bytes);
    return result;
}

bool ThemeSession::FileChangedOnDisk() const
{
    return !m_file.isEmpty() && FileDigest(m_file) != m_fileDigest;
}

ThemeReloadOutcome ThemeSession::ReloadChanged()
{
    if (m_file.isEmpty())
        return ThemeReloadOutcome::Unchanged;
    QFile in(m_file);
    if (!in.open(QIODevice::ReadOnly))
        return ThemeReloadOutcome::Unusable; // gone between an editor's rename and its write
    const QByteArray bytes = in.readAll();
    const QByteArray digest = Digest(bytes);
    if (digest == m_fileDigest)
        return ThemeReloadOutcome::Unchanged;
    // Tried aside first: a failed parse would empty the document the look
    // and the designer are built on.
    ThemeDocument trial;
    if (trial.LoadFromBytes(bytes) != ThemeParseResult::Ok)
        return ThemeReloadOutcome::Unusable;
    m_fileDigest = digest;
    return Loaded(m_document.LoadFromBytes(bytes)) == ThemeLoadOutcome::Ok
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
