// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/themes/BundledThemes.h"
#include "common/TempTree.h"
#include "core/themes/ThemeXml.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// Runs installBundledThemes from the source tree's theme folder into a temporary library, and
// loads each shipped theme.snt and the template's through ThemeDocument.
const QString Shipped = QStringLiteral(SONALUME_SOURCE_DIR "/res/Res/Themes");

TEST(BundledThemes, CopiedOnlyIntoALibraryWithoutThemes)
{
    TempTree tree;
    const QString library = tree.path(QStringLiteral("Themes"));
    QDir().mkpath(library
                  + QStringLiteral("/NotATheme")); // a folder without theme.snt does not count
    installBundledThemes(Shipped, library);
    EXPECT_TRUE(QFileInfo(library + QStringLiteral("/Default/theme.snt")).isFile());
    // The extra folder is NotATheme, which was there before the copy and is left alone: five
    // shipped themes would give six folders.
    EXPECT_EQ(QDir(library).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(),
              QDir(Shipped).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() + 1);

    // The user's edit survives a later start.
    TempTree::write(library + QStringLiteral("/Default/theme.snt"), "<mine/>");
    // Other themes remain in the library, so the second call must copy nothing: it neither
    // restores the removed folder nor overwrites the edited file.
    QDir(library + QStringLiteral("/Firefly")).removeRecursively();
    installBundledThemes(Shipped, library);
    EXPECT_EQ(TempTree::read(library + QStringLiteral("/Default/theme.snt")),
              QByteArray("<mine/>"));
    EXPECT_FALSE(QFileInfo::exists(library + QStringLiteral("/Firefly")));
}

TEST(BundledThemes, EveryShippedThemeParses)
{
    const QStringList names = QDir(Shipped).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // A wrong source path would give an empty list and the loop below would pass without loading
    // anything; the minimum catches that.
    EXPECT_GE(names.size(), 5);
    for (const QString &name : names) {
        ThemeDocument doc;
        EXPECT_EQ(doc.load(Shipped + QLatin1Char('/') + name + QStringLiteral("/theme.snt")),
                  ThemeParseResult::Ok)
            << name.toStdString();
    }
    ThemeDocument templateDoc;
    EXPECT_EQ(templateDoc.load(QStringLiteral(SONALUME_SOURCE_DIR "/res/Res/Template/theme.snt")),
              ThemeParseResult::Ok);
}

} // namespace
