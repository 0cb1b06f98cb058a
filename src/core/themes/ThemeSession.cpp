// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/themes/ThemeSession.h"

#include "core/themes/ThemeLibrary.h"
#include "foundation/ApplicationFolders.h"
#include "foundation/Product.h"
#include "foundation/Translation.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace {

QByteArray digest(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Empty when the file cannot be read.
QByteArray fileDigest(const QString &path)
{
    QFile in(path);
    // A digest has 32 bytes even for an empty file, so the empty result stands for an unreadable
    // file alone.
    return in.open(QIODevice::ReadOnly) ? digest(in.readAll()) : QByteArray();
}

} // namespace

ThemeSession::ThemeSession()
{
    m_spectrum.setParent(&m_scene.root());
    m_spectrum.setAlign(ItemAlign::FillParent);
}

ThemeSession::~ThemeSession()
{
    // The body runs before the members are destroyed, so the link to the scene's root is cut while
    // both ends still exist.
    m_spectrum.setParent(nullptr);
}

ThemeLoadOutcome ThemeSession::load(const QString &themeFolder)
{
    // Folder and file move on even when the load fails: file() then names the theme that was
    // tried, while the spectrum still shows the earlier look.
    m_folder = themeFolder;
    m_file = m_folder + ThemeFileName;
    // The node is only a handle into m_document's tree and would dangle once a parse replaces that
    // tree.
    m_spectrumElement = {};
    if (!QFileInfo(m_file).isFile())
        return ThemeLoadOutcome::MissingFile;
    // Taken before the parse reads the file again: a write between the two reads leaves the older
    // digest here, so the next check sees a change.
    m_fileDigest = fileDigest(m_file);
    return loaded(m_document.load(m_file));
}

ThemeLoadOutcome ThemeSession::loadFromBytes(const QByteArray &bytes, const QString &themeFolder)
{
    m_folder = themeFolder;
    // With no file name, fileChangedOnDisk() stays false and reloadChanged() reports Unchanged.
    m_file.clear();
    m_spectrumElement = {};
    return loaded(m_document.loadFromBytes(bytes));
}

// Shared end of every load, called when m_document has already been replaced. Only Ok reaches
// applyTheme(), which is why a failure leaves the shown look alone.
ThemeLoadOutcome ThemeSession::loaded(ThemeParseResult result)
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
    m_spectrumElement = m_document.spectrumElement();
    applyTheme();
    return ThemeLoadOutcome::Ok;
}

QString ThemeSession::loadFallback(const QString &themesFolder, const QString &failed)
{
    QStringList candidates = listThemes(themesFolder);
    if (candidates.removeAll(DefaultThemeName) > 0)
        candidates.prepend(DefaultThemeName);
    // Comes after the default is moved to the front, so a failed default drops out too. With A,
    // the default and B listed, a failed A leaves the default, then B; a failed default leaves A,
    // then B.
    candidates.removeAll(failed);
    for (const QString &name : std::as_const(candidates)) {
        if (load(withTrailingSlash(themesFolder + name)) == ThemeLoadOutcome::Ok)
            return name;
    }
    return {};
}

void ThemeSession::applyTheme()
{
    const ThemeLook read = readThemeLook(m_spectrumElement, m_folder);
    // Stored before the callback runs, so that the callback can already use placement().
    m_placement = read.placement;
    if (onPlacementRead)
        onPlacementRead();
    applyThemeLook(read, m_spectrum);
    m_spectrum.setAlign(ItemAlign::FillParent);
    m_spectrum.repaint();
}

void ThemeSession::showLook(const ThemeLook &look)
{
    // The document is not touched, so a later applyTheme() brings its values back.
    m_placement = look.placement;
    applyThemeLook(look, m_spectrum);
}

FileWriteResult ThemeSession::save()
{
    const QByteArray bytes = m_document.serialize();
    FileWriteResult result = writeFileAtomically(m_file, bytes);
    // Digests the very bytes written, so the session's own save does not count as a foreign
    // change. After a failed write the old digest stays, matching the old file.
    if (result)
        m_fileDigest = digest(bytes);
    return result;
}

bool ThemeSession::fileChangedOnDisk() const
{
    return !m_file.isEmpty() && fileDigest(m_file) != m_fileDigest;
}

ThemeReloadOutcome ThemeSession::reloadChanged()
{
    if (m_file.isEmpty())
        return ThemeReloadOutcome::Unchanged;
    QFile in(m_file);
    if (!in.open(QIODevice::ReadOnly))
        return ThemeReloadOutcome::Unusable; // gone between an editor's rename and its write
    const QByteArray bytes = in.readAll();
    const QByteArray newDigest = digest(bytes);
    if (newDigest == m_fileDigest)
        return ThemeReloadOutcome::Unchanged;
    // Tried aside first: a failed parse would empty the document the look
    // and the designer are built on.
    ThemeDocument trial;
    if (trial.loadFromBytes(bytes) != ThemeParseResult::Ok)
        return ThemeReloadOutcome::Unusable;
    // Set only after the trial parse succeeds; otherwise rejected bytes would count as Unchanged
    // at the next call.
    m_fileDigest = newDigest;
    // Parsing replaces the tree m_spectrumElement points into; loaded() fetches the new element
    // before the look is read.
    return loaded(m_document.loadFromBytes(bytes)) == ThemeLoadOutcome::Ok
        ? ThemeReloadOutcome::Reloaded
        : ThemeReloadOutcome::Unusable;
}

QString themeLoadFailureText(ThemeLoadOutcome outcome, const QString &themeFile)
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

QString shownInsteadText(const QString &themeName)
{
    // The pattern is translated before the name goes in, so the lookup key stays the same for
    // every theme.
    return formatPercentS(translate(QStringLiteral("The theme \"%s\" is shown instead.")),
                          themeName);
}

QString themeNotShownText(const QString &themeName, ThemeLoadOutcome outcome,
                          const QString &shownInstead)
{
    // Only MissingFile gets the first wording; Unreadable, NoRoot and NoSpectrum share the second.
    QString text = formatPercentS(
        outcome == ThemeLoadOutcome::MissingFile
            ? translate(QStringLiteral("The theme \"%s\" was not found in the themes folder."))
            : translate(QStringLiteral("The theme \"%s\" is damaged and cannot be shown.")),
        themeName);
    if (!shownInstead.isEmpty())
        text += QLatin1Char('\n') + shownInsteadText(shownInstead);
    return text;
}
