// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/themes/ThemeFileWatch.h"

#include <QFileInfo>

namespace {

// Long enough to take an editor's whole save as one change, short enough that
// the overlay follows well within a second.
constexpr int SettleMs = 150;

} // namespace

ThemeFileWatch::ThemeFileWatch(QObject *parent) : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMs);
    connect(&m_settle, &QTimer::timeout, this, &ThemeFileWatch::changed);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &ThemeFileWatch::onPathChanged);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
            &ThemeFileWatch::onPathChanged);
}

void ThemeFileWatch::watch(const QString &file)
{
    const QString folder = file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
    if (file == m_file && folder == m_folder)
        return;
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_settle.stop();
    m_file = file;
    m_folder = folder;
    rewatch();
}

void ThemeFileWatch::onPathChanged(const QString &path)
{
    // Any change in the folder may be the file renamed into place; the
    // reader compares contents, so a stray one costs a read only.
    Q_UNUSED(path);
    rewatch();
    m_settle.start();
}

void ThemeFileWatch::rewatch()
{
    if (m_file.isEmpty())
        return;
    if (!m_watcher.directories().contains(m_folder) && QFileInfo(m_folder).isDir())
        m_watcher.addPath(m_folder);
    // A replaced file is a new one: the watch on the old one went with it.
    if (!m_watcher.files().contains(m_file) && QFileInfo(m_file).isFile())
        m_watcher.addPath(m_file);
}
