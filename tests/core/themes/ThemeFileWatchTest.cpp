// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/themes/ThemeFileWatch.h"
#include "common/TempTree.h"

#include <gtest/gtest.h>

#include <functional>

#include <QFile>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

namespace {

// However the file is written, one burst of writing is one announcement.
TEST(ThemeFileWatch, EveryWayOfSavingIsAnnouncedOnce)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("theme.snt"));
    const QString other = folder.filePath(QStringLiteral("other.snt"));
    TempTree::write(file, "a");
    ThemeFileWatch watch;
    int changed = 0;
    QObject::connect(&watch, &ThemeFileWatch::changed, [&] { ++changed; });
    watch.watch(file);

    struct Save {
        const char *how;
        std::function<void()> write;
    };
    // Imitates an editor that writes a side file and moves it into place. QFile::rename does not
    // overwrite, so the old file has to be removed first, and for a moment the path does not
    // exist.
    const auto renameOver = [&](const QByteArray &bytes) {
        const QString temporary = folder.filePath(QStringLiteral(".theme.snt.swp"));
        TempTree::write(temporary, bytes);
        QFile::remove(file);
        QFile::rename(temporary, file);
    };
    const Save saves[] = {
        {"in place", [&] { TempTree::write(file, "b"); }},
        {"renamed over", [&] { renameOver("c"); }},
        // The watch on the replaced file must have been renewed.
        {"renamed over again", [&] { renameOver("d"); }},
        {"in place after renames", [&] { TempTree::write(file, "e"); }},
        {"removed", [&] { QFile::remove(file); }},
        {"written anew", [&] { TempTree::write(file, "f"); }},
        {"several writes at once",
         [&] {
             // The three changes run without returning to the event loop in between, and must
             // still end in a single signal.
             TempTree::write(file, "g");
             TempTree::write(file, "h");
             renameOver("i");
         }},
    };
    for (const Save &save : saves) {
        // Reset before the write, so that only this step's signals are counted.
        changed = 0;
        save.write();
        EXPECT_TRUE(QTest::qWaitFor([&] { return changed > 0; }, 1000)) << save.how;
        // The wait above ends at the first signal; this one gives a late second signal time to
        // arrive before the count is checked.
        QTest::qWait(300);
        EXPECT_EQ(changed, 1) << save.how;
    }

    // Another theme watched: the first one's file is nothing to it any more.
    watch.watch(other);
    changed = 0;
    TempTree::write(file, "j");
    // There is no condition to wait for when nothing should happen, so the test lets a fixed time
    // pass.
    QTest::qWait(400);
    EXPECT_EQ(changed, 0);
    // An empty path ends the watching: a write to the file watched until now stays unannounced.
    watch.watch(QString());
    TempTree::write(other, "k");
    QTest::qWait(400);
    EXPECT_EQ(changed, 0);
}

} // namespace
