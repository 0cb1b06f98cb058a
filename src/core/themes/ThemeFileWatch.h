// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tells when a theme file may have changed on disk, whoever wrote it. Editors
// often save by writing a new file and renaming it over the old one, which a
// watch on the file alone loses: the folder is watched too, and the file is
// watched again whenever it exists anew.
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

class ThemeFileWatch final : public QObject {
    Q_OBJECT
public:
    explicit ThemeFileWatch(QObject *parent = nullptr);

    // Watches this file from now on (empty: none); the one before is dropped.
    void watch(const QString &file);
    const QString &file() const { return m_file; }

Q_SIGNALS:
    // Once per burst of changes, a short while after the last one: a save
    // writes, truncates and renames in quick succession.
    void changed();

private:
    void onPathChanged(const QString &path);
    void rewatch();

    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QString m_file;
    QString m_folder;
};
