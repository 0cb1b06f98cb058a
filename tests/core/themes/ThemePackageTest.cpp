// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/themes/ThemePackage.h"
#include "common/FileSizeLimit.h"
#include "common/TempTree.h"
#include "foundation/ApplicationFolders.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A run that could not start or finish keeps -1 and empty output, so a caller that expects exit
// code 0 or a given listing fails too, after the failure runTool has already recorded.
struct ToolRun {
    int exitCode = -1;
    QByteArray output;
};

// The system's Python starts fastest; a version manager's shim costs a second a call.
QString Python()
{
    // The fixed path is taken only when it can be executed; otherwise the bare name leaves the
    // search to PATH.
    const QString system = QStringLiteral("/usr/bin/python3");
    return QFileInfo(system).isExecutable() ? system : QStringLiteral("python3");
}

// zip, unzip and python3 stand for the other tools a package meets.
ToolRun runTool(const QString &program, const QStringList &arguments,
                const QString &workingFolder = QString())
{
    // Runs a tool to its end and hands back its exit code and text. An empty working folder leaves
    // the process in the test's own current folder; zip needs a real one, because the names it
    // stores follow from where it runs.
    QProcess process;
    process.setWorkingDirectory(workingFolder);
    // Error text lands in the same buffer as normal output. Failure messages can then show it, and
    // tests that compare a whole listing also notice an unexpected warning.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // The wait is in milliseconds, so a tool gets two minutes. It also returns false when the
    // program could not be started, and a crash is caught by the exit status. ADD_FAILURE does not
    // leave the function, hence the explicit return of an empty run.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "could not run " << program.toStdString() << " (install it for the tests)";
        return {};
    }
    return {process.exitCode(), process.readAll()};
}

// Permission bits with setuid, setgid and sticky, but without the file type. lstat looks at a link
// itself, not at its target. The zeroed struct makes a path that cannot be read yield 0, which
// matches none of the modes the tests expect.
mode_t modeOf(const QString &path)
{
    struct stat status { };
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

// Whole seconds are enough here, since the times the tests store in a zip are no finer.
qint64 mtimeOf(const QString &path)
{
    return QFileInfo(path).lastModified().toSecsSinceEpoch();
}

// What this process has handed to write() so far.
qint64 bytesWrittenByThisProcess()
{
    // The kernel's wchar counter grows with each write call, also for data that is deleted again
    // afterwards. Two readings therefore show how much was written in between, which looking at
    // the remaining files could not. The label "wchar:" is six characters long, hence mid(6).
    for (const QByteArray &line : TempTree::read(QStringLiteral("/proc/self/io")).split('\n')) {
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    ADD_FAILURE() << "no write count in /proc/self/io";
    return 0;
}

// Everything below a folder, links not followed: kind, mode, time and content.
QMap<QString, QString> snapshot(const QString &folder)
{
    // Two equal snapshots mean that nothing was touched, not just that the contents agree.
    // Nanosecond times reveal a file rewritten with the same bytes, and a folder's own time
    // changes when an entry is added or removed in it, so even a short-lived temporary file shows
    // up.
    QMap<QString, QString> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat status { };
        ::lstat(QFile::encodeName(path).constData(), &status);
        // A regular file reads like "100644 <seconds>.<nanoseconds> <hash>": the mode is octal and
        // includes the type bits, so a link replaced by a file differs as well.
        QString description = QString::number(status.st_mode, 8) + QLatin1Char(' ')
            + QString::number(status.st_mtim.tv_sec) + QLatin1Char('.')
            + QString::number(status.st_mtim.tv_nsec);
        if (S_ISLNK(status.st_mode))
            description += QStringLiteral(" -> ") + QFileInfo(path).symLinkTarget();
        else if (S_ISREG(status.st_mode))
            description += QLatin1Char(' ')
                + QCryptographicHash::hash(TempTree::read(path), QCryptographicHash::Sha1).toHex();
        // Keys are relative to the folder, which must end in a slash for them to start with a
        // name. The map keeps them sorted, so keys() can be compared with a written list.
        entries.insert(path.mid(folder.size()), description);
    }
    return entries;
}

QStringList filesBelow(const QString &folder)
{
    // Relative paths of the files, without folders, so an empty folder leaves no trace here. The
    // iterator promises no order, so the list is sorted; capitals come before small letters, which
    // puts "Theme.SNT" ahead of "img/a.png" in the expected lists.
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(folder.size());
    files.sort();
    return files;
}

// Gives each test its own application folders inside a temporary tree and records what an import
// asks and reports. Packages made by makeZip lie in the tree but beside the root, so
// filesBelow(root) lists only what was installed.
class ThemePackageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folders are process-wide state, so they must be saved before useRoot replaces them.
        // The fixed umask makes the expected modes independent of the shell that starts the tests.
        m_savedFolders = applicationFolders();
        m_savedMask = ::umask(022);
        useRoot(tree.path(QStringLiteral("AppData/")));
    }
    void TearDown() override
    {
        // Later tests in the same process would otherwise keep using folders of a tree that
        // belongs to this test.
        useApplicationFolders(m_savedFolders);
        ::umask(m_savedMask);
    }

    // Points the application at another root. A test may call it again midway to play a second
    // computer or to give each case an empty library; files below the former root stay where they
    // are.
    void useRoot(const QString &folder)
    {
        // The folder must end in a slash, because paths are built from root by plain joining.
        root = folder;
        ApplicationFolders folders = applicationFolders();
        folders.appDataFolder = folders.packageRootFolder = root;
        folders.themesFolder = root + QStringLiteral("Themes/");
        folders.packagedFolder = root + QStringLiteral("Packaged/");
        useApplicationFolders(folders);
        // Only the themes folder is created. The packaged folder is left out on purpose of the
        // checks: the packing test can then see that a refused pack does not create it.
        QDir().mkpath(folders.themesFolder);
    }

    // A file below the root, made with the given mode and a fixed, even time.
    QString put(const QString &relative, const QByteArray &bytes, mode_t mode = 0644)
    {
        // The order of steps matters. An earlier file may be read-only, so it is removed first;
        // the time is set after the content, since writing would change it; the mode comes last,
        // since 0444 would keep an ordinary user from opening the file for writing.
        const QString path = root + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile::remove(path);
        TempTree::write(path, bytes);
        QFile file(path);
        file.open(QIODevice::ReadWrite);
        // Zip's basic time field counts in steps of two seconds, so an even second such as 8 comes
        // back unchanged, where 7 could not.
        file.setFileTime(QDateTime(QDate(2021, 3, 4), QTime(5, 6, 8)),
                         QFileDevice::FileModificationTime);
        ::chmod(QFile::encodeName(path).constData(), mode);
        return path;
    }

    // A package written by Python's zipfile from zipfixture.py's entry list.
    QString makeZip(const QString &name, const QJsonArray &entries)
    {
        // The package is placed in the tree, not below root. Tests that compare snapshots of the
        // whole tree must therefore build it before the first snapshot, or it would count as a
        // change.
        const QString path = tree.path(name);
        const ToolRun run
            = runTool(Python(),
                      {QStringLiteral(SONALUME_SOURCE_DIR "/tests/core/themes/zipfixture.py"), path,
                       QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact))});
        // A failed script is reported with its output, but the path is still returned, so the test
        // goes on and its later checks may fail as well.
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        return path;
    }

    // Imports with the recording hooks; leaving out the limits uses the defaults of
    // PackageImportLimits.
    QString import(const QString &package, const PackageImportLimits &limits = {})
    {
        return importThemePackage(package, hooks(), limits);
    }

    // The first hook answers the question about replacing a theme, the second receives failure
    // messages. Both capture this, so answer is read when the question is asked and a test can
    // change it between imports. The hooks must not outlive the fixture.
    PackageImportHooks hooks()
    {
        return {[this](const QString &question) {
                    questions << question;
                    return answer;
                },
                [this](const QString &message) { failures << message; }};
    }

    // Holds the roots, the packages and whatever a test places outside the library.
    TempTree tree;
    QString root;
    // What the user is taken to reply when asked to replace a theme; false stands for cancel.
    bool answer = true;
    // Both lists grow over all imports of a test. A test that checks each case on its own clears
    // failures first; one that does not is checking the sum of its imports.
    QStringList questions;
    QStringList failures;
    // The whole list expected after one import that breaks: a single message, so reporting the
    // same failure twice fails the comparison.
    const QStringList unpackFailed{QStringLiteral("UnCompress theme package failed")};

private:
    ApplicationFolders m_savedFolders;
    mode_t m_savedMask = 022;
};

// One entry for makeZip. The strings are copied into the JSON object, so callers may pass
// constData() of a temporary that lives only until the end of the statement.
QJsonObject text(const char *name, const char *data = "x")
{
    return {{"name", name}, {"data", data}};
}

// ---- packing ----

TEST(MakeUniqueFileName, CountsUpBeforeTheExtension)
{
    // The folder's name has a dot of its own. The extension must be looked for in the file name
    // alone, or "a.d/plain" would be split inside the folder's name instead of becoming
    // "a.d/plain(1)".
    TempTree tree;
    const QString folder = tree.path(QStringLiteral("a.d/"));
    QDir().mkpath(folder);
    // With x.snp and x(1).snp both taken, counting has to go on to x(2).snp; trying one number is
    // not enough.
    for (const char *taken : {"x.snp", "x(1).snp", "plain"})
        TempTree::write(folder + QLatin1String(taken), "1");
    QDir().mkpath(folder + QStringLiteral("dir.snp"));
    const struct {
        const char *path, *expected;
    } cases[] = {
        {"free.snp", "free.snp"},
        {"x.snp", "x(2).snp"},
        {"plain", "plain(1)"},     // no extension: appended
        {"dir.snp", "dir(1).snp"}, // a folder takes the name too
    };
    for (const auto &c : cases)
        EXPECT_EQ(makeUniqueFileName(folder + QLatin1String(c.path)),
                  folder + QLatin1String(c.expected))
            << c.path;
}

// Blanks around the given name are dropped, so both calls pack the same theme. The inner blank
// becomes an underscore in the package's file name only: the entries keep "Themes/My Neon/", which
// is what the import needs to restore the theme's name.
TEST_F(ThemePackageTest, PackNamesCountUpAndTakeOnlyTopLevelVisibleFiles)
{
    put(QStringLiteral("Themes/My Neon/theme.snt"), "<theme/>");
    put(QStringLiteral("Themes/My Neon/preview.jpg"), "jpg");
    put(QStringLiteral("Themes/My Neon/.hidden"), "no");
    put(QStringLiteral("Themes/My Neon/sub/image.png"), "no");
    QFile::link(root + QStringLiteral("Themes/My Neon/preview.jpg"),
                root + QStringLiteral("Themes/My Neon/link.jpg"));

    const PackOutcome first = packTheme(QStringLiteral("  My Neon "));
    const PackOutcome second = packTheme(QStringLiteral("My Neon"));
    EXPECT_EQ(first.result, PackResult::Written);
    EXPECT_EQ(first.packagePath, root + QStringLiteral("Packaged/My_Neon.snp"));
    EXPECT_EQ(second.result, PackResult::Written);
    EXPECT_EQ(second.packagePath, root + QStringLiteral("Packaged/My_Neon(1).snp"));

    // The -Z1 option prints bare entry names, one a line. Comparing the whole text also fixes the
    // order, preview.jpg before theme.snt although it was created later, and shows that no folder
    // entry is written.
    const ToolRun listing
        = runTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), first.packagePath});
    EXPECT_EQ(listing.output, "Themes/My Neon/preview.jpg\nThemes/My Neon/theme.snt\n");
}

// Checks a package with two independent readers, since reading it back with the importer could
// hide a mistake shared by both sides.
TEST_F(ThemePackageTest, PackagesAreStandardZipsWithDeflateTimesAndModes)
{
    // The values repeat every 251 bytes, so the data compresses well, yet a lost or shifted byte
    // still breaks the pattern.
    QByteArray image(50000, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 7 % 251);
    put(QStringLiteral("Themes/Neon/theme.snt"), "<theme><spectrum/></theme>");
    put(QStringLiteral("Themes/Neon/preview.jpg"), image, 0444);
    const QString package = packTheme(QStringLiteral("Neon")).packagePath;

    EXPECT_EQ(runTool(QStringLiteral("unzip"), {QStringLiteral("-tq"), package}).exitCode, 0);
    const QByteArray zipinfo
        = runTool(QStringLiteral("unzip"), {QStringLiteral("-Z"), package}).output;
    EXPECT_EQ(zipinfo.count("defN"), 2) << zipinfo.toStdString(); // deflate, normal level

    // testzip() reads each entry and checks its CRC. The mode sits in the upper 16 bits of
    // external_attr, hence the shift; readers take it as a Unix mode when create_system is 3.
    // Compression type 8 is deflate.
    const char *script = R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None and z.comment == b''
for i in z.infolist():
    print(i.filename, i.compress_type, i.create_system, oct(i.external_attr >> 16), i.date_time, len(z.read(i)))
)";
    // Sizes and modes come from the files above: the theme text is 26 bytes long, and the
    // preview's 0444 must show as 0o100444, the regular-file type included.
    const ToolRun python
        = runTool(Python(), {QStringLiteral("-c"), QLatin1String(script), package});
    EXPECT_EQ(python.output,
              "Themes/Neon/preview.jpg 8 3 0o100444 (2021, 3, 4, 5, 6, 8) 50000\n"
              "Themes/Neon/theme.snt 8 3 0o100644 (2021, 3, 4, 5, 6, 8) 26\n");
}

TEST_F(ThemePackageTest, PackReportsAMissingFolderAndLeavesNoPartOfAFailedWrite)
{
    // A name of blanks is trimmed to nothing and counts as no theme, which is a different result
    // from a name whose folder does not exist.
    EXPECT_EQ(packTheme(QStringLiteral("  ")).result, PackResult::NoTheme);
    const PackOutcome missing = packTheme(QStringLiteral("Ghost"));
    EXPECT_EQ(missing.result, PackResult::ThemeFolderMissing);
    EXPECT_EQ(themeFolderMissingMessage(missing.themeFolder),
              QStringLiteral("Theme path not exists: ") + root + QStringLiteral("Themes/Ghost/"));
    EXPECT_FALSE(QFileInfo::exists(applicationFolders().packagedFolder));

    put(QStringLiteral("Themes/Big/theme.snt"), "<theme/>");
    // Random bytes hardly compress, so the package of this 1 MiB file must pass the 64 KiB limit
    // below. A compressible file might fit and the write would succeed. fillRange counts 32-bit
    // values, hence the size divided by 4.
    QByteArray noise(1 << 20, '\0');
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(noise.data()),
                                          noise.size() / 4);
    put(QStringLiteral("Themes/Big/huge.png"), noise);
    PackOutcome failed;
    {
        // The inner block ends the limit object's life before the results are checked.
        FileSizeLimit limit(64 * 1024);
        failed = packTheme(QStringLiteral("Big"));
    }
    EXPECT_EQ(failed.result, PackResult::WriteFailed);
    EXPECT_EQ(failed.packagePath,
              root + QStringLiteral("Packaged/Big.snp")); // the browser still shows it
    // The folder may exist by now, but neither a cut-off package nor a temporary file may remain
    // in it.
    EXPECT_TRUE(filesBelow(applicationFolders().packagedFolder).isEmpty());
}

// ---- importing ----

TEST_F(ThemePackageTest, PackedThemeInstallsOnAnotherComputer)
{
    put(QStringLiteral("Themes/My Neon/theme.snt"), "<theme/>", 0640);
    put(QStringLiteral("Themes/My Neon/preview.jpg"), "jpg", 0444);
    const QString package = packTheme(QStringLiteral("My Neon")).packagePath;

    // The package still lies below the first root, while the library now in use is empty. That is
    // why no question about replacing is expected further down.
    useRoot(tree.path(QStringLiteral("Other/AppData/")));
    const QString result = import(package);
    EXPECT_EQ(result, root + QStringLiteral("Themes/My Neon/theme.snt"));
    EXPECT_EQ(importedThemeName(result), QStringLiteral("My Neon"));
    EXPECT_EQ(filesBelow(root),
              (QStringList{QStringLiteral("Themes/My Neon/preview.jpg"),
                           QStringLiteral("Themes/My Neon/theme.snt")}));
    EXPECT_EQ(TempTree::read(result), "<theme/>");
    // The stored 0640 already lets the owner read and write, so it is kept as it is; the preview's
    // 0444 gains the owner's write bit, 0444 | 0200 = 0644.
    EXPECT_EQ(modeOf(result), 0640u);
    EXPECT_EQ(modeOf(root + QStringLiteral("Themes/My Neon/preview.jpg")),
              0644u); // owner may replace it
    EXPECT_EQ(mtimeOf(result), QDateTime(QDate(2021, 3, 4), QTime(5, 6, 8)).toSecsSinceEpoch());
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(failures.isEmpty());
    // A path of the right shape is not enough: without an existing theme file the name is empty.
    EXPECT_EQ(importedThemeName(root + QStringLiteral("Themes/None/theme.snt")), QString());
}

TEST_F(ThemePackageTest, PackagesFromOtherToolsInstall)
{
    // Info-ZIP, with its folder entries and extended times.
    const QString stage = tree.path(QStringLiteral("stage/"));
    // Theme.SNT is in mixed case on purpose of the check: the extension is matched in any letter
    // case, and the file keeps its spelling on disk.
    QDir().mkpath(stage + QStringLiteral("Themes/Neon/img"));
    TempTree::write(stage + QStringLiteral("Themes/Neon/Theme.SNT"), "<theme/>");
    TempTree::write(stage + QStringLiteral("Themes/Neon/img/a.png"), "png");
    ASSERT_EQ(
        runTool(QStringLiteral("zip"),
                {QStringLiteral("-qr"), QStringLiteral("../infozip.snp"), QStringLiteral("Themes")},
                stage)
            .exitCode,
        0);

    // The results are relative to the root, which differs per case; an empty one means that no
    // theme was installed. Even then the files are unpacked, as Data/notes.txt shows. With two
    // themes in a package the result is the first one in entry order, here A.
    const struct {
        QString package, result;
        QStringList files;
    } cases[] = {
        {tree.path(QStringLiteral("infozip.snp")),
         QStringLiteral("Themes/Neon/Theme.SNT"),
         {QStringLiteral("Themes/Neon/Theme.SNT"), QStringLiteral("Themes/Neon/img/a.png")}},
        {makeZip(QStringLiteral("bare.snp"), {text("Bare/theme.snt")}),
         QStringLiteral("Themes/Bare/theme.snt"),
         {QStringLiteral("Themes/Bare/theme.snt")}},
        {makeZip(QStringLiteral("windows.snp"),
                 {QJsonObject{{"name", "Themes\\Win\\THEME.snt"}, {"data", "w"}, {"dos", 0x20}}}),
         QStringLiteral("Themes/Win/THEME.snt"),
         {QStringLiteral("Themes/Win/THEME.snt")}},
        {makeZip(
             QStringLiteral("two.snp"),
             {text("Themes/A/readme.txt"), text("Themes/A/theme.snt"), text("Themes/B/theme.snt")}),
         QStringLiteral("Themes/A/theme.snt"),
         {QStringLiteral("Themes/A/readme.txt"), QStringLiteral("Themes/A/theme.snt"),
          QStringLiteral("Themes/B/theme.snt")}},
        {makeZip(QStringLiteral("none.snp"), {text("Data/notes.txt"), text("Cache/")}),
         QString(),
         {QStringLiteral("Data/notes.txt")}},
    };
    int n = 0;
    for (const auto &c : cases) {
        // Counting starts at 1, so the Windows package goes to root3, which the mode check after
        // the loop relies on. The last root stays in use, which is why Cache is looked for there.
        useRoot(tree.path(QStringLiteral("root%1/").arg(++n)));
        const QString result = import(c.package);
        EXPECT_EQ(result, c.result.isEmpty() ? QString() : root + c.result)
            << c.package.toStdString();
        EXPECT_EQ(filesBelow(root), c.files) << c.package.toStdString();
    }
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("Cache")).isDir());
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_EQ(modeOf(tree.path(QStringLiteral("root3/Themes/Win/THEME.snt"))), 0644u);
}

// Themes zipped by hand, with or without their folder, land in the library
// under the folder's name or the package's; anything else installs no theme.
TEST_F(ThemePackageTest, HandMadePackagesInstallAsThemes)
{
    const QString stage = tree.path(QStringLiteral("hand/"));
    QDir().mkpath(stage + QStringLiteral("Hand A/img"));
    TempTree::write(stage + QStringLiteral("Hand A/theme.snt"), "<theme/>");
    TempTree::write(stage + QStringLiteral("Hand A/preview.jpg"), "jpg");
    TempTree::write(stage + QStringLiteral("Hand A/img/bars.png"), "png");
    // The folder zip runs in decides the stored names: from the stage they start with "Hand A/",
    // from inside the theme folder they are bare names such as "theme.snt".
    const auto zip = [&](const QString &package, const QStringList &files, const QString &in) {
        const ToolRun run = runTool(QStringLiteral("zip"),
                                    QStringList{QStringLiteral("-qr"), package} + files, in);
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        return package;
    };

    // The two layouts that get moved are one folder with a theme file directly in it and loose
    // files with a theme file among them. Deeper theme files are unpacked where their path says
    // and install no theme.
    const struct {
        const char *name;
        QString package;
        QString result; // below the root; empty: no theme installed
        QStringList files;
    } cases[] = {
        {"a folder zipped by hand",
         zip(tree.path(QStringLiteral("Hand A.snp")), {QStringLiteral("Hand A")}, stage),
         QStringLiteral("Themes/Hand A/theme.snt"),
         {QStringLiteral("Themes/Hand A/img/bars.png"), QStringLiteral("Themes/Hand A/preview.jpg"),
          QStringLiteral("Themes/Hand A/theme.snt")}},
        {"the files zipped without their folder",
         zip(tree.path(QStringLiteral("Flat B.snp")),
             {QStringLiteral("theme.snt"), QStringLiteral("preview.jpg"), QStringLiteral("img")},
             stage + QStringLiteral("Hand A")),
         QStringLiteral("Themes/Flat B/theme.snt"),
         {QStringLiteral("Themes/Flat B/img/bars.png"), QStringLiteral("Themes/Flat B/preview.jpg"),
          QStringLiteral("Themes/Flat B/theme.snt")}},
        {"folders beside it come along, loose files stay out",
         makeZip(QStringLiteral("two.snp"),
                 {text("readme.txt"), text("Settings.ini"), text("One/theme.snt"),
                  text("Two/theme.snt"), text("Two/sub/a.png")}),
         QStringLiteral("Themes/One/theme.snt"),
         {QStringLiteral("Themes/One/theme.snt"), QStringLiteral("Themes/Two/sub/a.png"),
          QStringLiteral("Themes/Two/theme.snt")}},
        {"the library's folder in other letter case",
         makeZip(QStringLiteral("lower.snp"), {text("themes/Low/theme.snt"), text("themes/Low/x")}),
         QStringLiteral("Themes/Low/theme.snt"),
         {QStringLiteral("Themes/Low/theme.snt"), QStringLiteral("Themes/Low/x")}},
        {"deeper in another folder",
         makeZip(QStringLiteral("deep.snp"), {text("Pack/Deep/theme.snt")}),
         QString(),
         {QStringLiteral("Pack/Deep/theme.snt")}},
        {"deeper in the library",
         makeZip(QStringLiteral("nested.snp"), {text("Themes/A/B/theme.snt")}),
         QString(),
         {QStringLiteral("Themes/A/B/theme.snt")}},
    };
    int n = 0;
    for (const auto &c : cases) {
        // The second case, the loose files, therefore lands in hand2, where its content is read
        // after the loop. The last root, hand6, remains current and does contain
        // Themes/A/B/theme.snt, so the empty name expected for that path is due to its depth.
        useRoot(tree.path(QStringLiteral("hand%1/").arg(++n)));
        const QString result = import(c.package);
        EXPECT_EQ(result, c.result.isEmpty() ? QString() : root + c.result) << c.name;
        EXPECT_EQ(filesBelow(root), c.files) << c.name;
        // The theme's name is the folder that holds the theme file: "Themes/Flat B/theme.snt"
        // gives "Flat B". An empty result gives an empty name.
        EXPECT_EQ(importedThemeName(result),
                  c.result.isEmpty() ? QString() : QFileInfo(result).dir().dirName())
            << c.name;
    }
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(TempTree::read(tree.path(QStringLiteral("hand2/Themes/Flat B/theme.snt"))),
              "<theme/>");

    // A file outside the library never names a theme.
    EXPECT_EQ(importedThemeName(root + QStringLiteral("Themes/A/B/theme.snt")), QString());
    // The file is created first, so the empty name comes from its place outside the library and
    // not from its absence.
    put(QStringLiteral("Loose/theme.snt"), "x");
    EXPECT_EQ(importedThemeName(root + QStringLiteral("Loose/theme.snt")), QString());
}

TEST_F(ThemePackageTest, HandMadePackagesAskBeforeReplacingAndRefuseUnlistableNames)
{
    put(QStringLiteral("Themes/Hand/theme.snt"), "old");
    // The entry says "Hand/theme.snt", yet the existing theme is "Themes/Hand". The question must
    // be based on the place the entry is moved to, or the old theme would be replaced without
    // asking.
    const QString package
        = makeZip(QStringLiteral("hand.snp"), {text("Hand/theme.snt", "new"), text("Hand/x.png")});
    const QString themeFile = root + QStringLiteral("Themes/Hand/theme.snt");
    // Taken over the whole tree and after the package is built, so leftovers outside the library
    // would be seen too.
    const auto before = snapshot(tree.path(QString()));
    answer = false;
    EXPECT_EQ(import(package), QString());
    EXPECT_EQ(questions, QStringList{replaceThemeQuestion(themeFile)});
    EXPECT_EQ(snapshot(tree.path(QString())), before);
    answer = true;
    EXPECT_EQ(import(package), themeFile);
    EXPECT_EQ(TempTree::read(themeFile), "new");

    // Names the library would never list: a hidden folder, a hidden package
    // file, a package file named only by its extension.
    const QString hidden = makeZip(QStringLiteral("hidden.snp"), {text(".secret/theme.snt")});
    // A package of loose files takes the theme's name from its own file name, so copies under
    // other names are enough to test other theme names: ".dot.snp" would give ".dot" and ".snp" an
    // empty one.
    const QString flat = makeZip(QStringLiteral("flat.snp"), {text("theme.snt")});
    QFile::copy(flat, tree.path(QStringLiteral(".dot.snp")));
    QFile::copy(flat, tree.path(QStringLiteral(".snp")));
    // Taken again because the confirmed import above has changed the theme.
    const auto kept = snapshot(root);
    for (const QString &refused :
         {hidden, tree.path(QStringLiteral(".dot.snp")), tree.path(QStringLiteral(".snp"))}) {
        failures.clear();
        EXPECT_EQ(import(refused), QString()) << refused.toStdString();
        EXPECT_EQ(failures, unpackFailed) << refused.toStdString();
        EXPECT_EQ(snapshot(root), kept) << refused.toStdString();
    }
}

TEST_F(ThemePackageTest, ReplacingAnExistingThemeAsksFirstAndCancelTouchesNothing)
{
    put(QStringLiteral("Themes/Neon/theme.snt"), "old");
    put(QStringLiteral("Themes/Neon/preview.jpg"), "old jpg", 0444);
    // The theme file is not the first entry. An importer that asked only on reaching it would
    // already have written extra.png, which the snapshot after the refusal would show.
    const QString package
        = makeZip(QStringLiteral("neon.snp"),
                  {text("Themes/Neon/extra.png", "png"), text("Themes/Neon/theme.snt", "new"),
                   text("Themes/Neon/preview.jpg", "new jpg")});
    const QString themeFile = root + QStringLiteral("Themes/Neon/theme.snt");
    const auto before = snapshot(tree.path(QString()));

    answer = false;
    EXPECT_EQ(import(package), QString());
    EXPECT_EQ(questions, QStringList{QStringLiteral("Replace Exists Theme?\n \"Neon\"")})
        << "the theme by its name, not its path";
    // With empty hooks there is no one to ask, and that must count as a refusal rather than as
    // consent or a call through an empty function.
    EXPECT_EQ(importThemePackage(package, PackageImportHooks{}), QString()); // no answer is no OK
    EXPECT_EQ(snapshot(tree.path(QString())), before);

    answer = true;
    EXPECT_EQ(import(package), themeFile);
    EXPECT_EQ(TempTree::read(themeFile), "new");
    // The old preview was read-only with mode 0444, which must not stop a confirmed replacement.
    EXPECT_EQ(TempTree::read(root + QStringLiteral("Themes/Neon/preview.jpg")), "new jpg");
    EXPECT_EQ(filesBelow(root + QStringLiteral("Themes/Neon/")),
              (QStringList{QStringLiteral("extra.png"), QStringLiteral("preview.jpg"),
                           QStringLiteral("theme.snt")}));
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(ThemePackageTest, StoredModesAndTimesApplyWithoutSpecialBits)
{
    // Only the lower nine permission bits count. 0106755 loses setuid and setgid and gives 0755;
    // 0101777 loses the sticky bit and then the umask takes 022 from 0777, also 0755. The owner
    // can read and write in any case, so 0400 becomes 0600. An entry with no permission bits, or
    // without a Unix mode, gets 0644.
    const struct {
        const char *name;
        QJsonObject attributes;
        mode_t expected;
    } cases[] = {
        {"Themes/M/theme.snt",
         {{"mode", 0100755}, {"date", QJsonArray{2019, 5, 6, 7, 8, 10}}},
         0755},
        {"Themes/M/setuid", {{"mode", 0106755}}, 0755},
        {"Themes/M/sticky", {{"mode", 0101777}}, 0755}, // umask 022 applies too
        {"Themes/M/readonly", {{"mode", 0100400}}, 0600},
        {"Themes/M/nomode", {{"mode", 0100000}}, 0644},
        {"Themes/M/windows", {{"dos", 0x01}}, 0644},
    };
    // The entries are built from the same table that is checked afterwards, so a new row is enough
    // to cover another mode.
    QJsonArray entries;
    for (const auto &c : cases) {
        QJsonObject entry = c.attributes;
        entry.insert(QStringLiteral("name"), QLatin1String(c.name));
        entries.append(entry);
    }
    import(makeZip(QStringLiteral("modes.snp"), entries));
    for (const auto &c : cases)
        EXPECT_EQ(modeOf(root + QLatin1String(c.name)), c.expected) << c.name;
    // The stored date has no time zone and is read as local time, which is how the expected value
    // is built as well.
    EXPECT_EQ(mtimeOf(root + QStringLiteral("Themes/M/theme.snt")),
              QDateTime(QDate(2019, 5, 6), QTime(7, 8, 10)).toSecsSinceEpoch());
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(ThemePackageTest, HostileEntriesWriteNothingOutsideTheRules)
{
    const QString outside = tree.path(QStringLiteral("outside/"));
    QDir().mkpath(outside);
    TempTree::write(outside + QStringLiteral("victim.txt"), "keep");
    put(QStringLiteral("Settings.ini"), "mine");
    // Links already in the tree must not lead writes out of it.
    QDir().mkpath(root + QStringLiteral("Themes/Neon"));
    // Opening this path for writing would follow the link and overwrite victim.txt, so the
    // importer has to replace the link itself.
    QFile::link(outside + QStringLiteral("victim.txt"),
                root + QStringLiteral("Themes/Neon/preview.jpg"));
    QFile::link(outside, root + QStringLiteral("Themes/Linked"));

    // Covers paths that climb up, absolute paths, drive letters, and backslashes in place of
    // slashes; then a link and a fifo, told by the type bits of their modes; then the settings
    // file under two spellings. The last two entries are acceptable and show that a skipped entry
    // does not stop the rest.
    const QString hostile = makeZip(
        QStringLiteral("hostile.snp"),
        {text("../escape.txt"), text("../../escape2.txt"),
         text(QString(outside + QStringLiteral("abs.txt")).toUtf8().constData()), text("C:\\x.txt"),
         text("C:/x2.txt"), text("c:x3.txt"), text("..\\..\\back.txt"), text("Themes/../../up.txt"),
         text("Themes\\..\\..\\up2.txt"), text("../Themes/Bad/theme.snt"),
         QJsonObject{{"name", "Themes/Evil/link"},
                     {"data", QString(outside + QStringLiteral("victim.txt"))},
                     {"mode", 0120777}},
         QJsonObject{{"name", "Themes/Evil/fifo"}, {"mode", 0010644}}, text("Settings.ini", "evil"),
         text("./settings.INI", "evil"), text("Themes/Neon/preview.jpg", "new jpg"),
         text("Themes/Ok/theme.snt")});
    // The package already exists at this point, so it is not among the added paths below.
    const auto outsideBefore = snapshot(outside);
    const auto treeBefore = snapshot(tree.path(QString())).keys();

    // Entries that break the rules are passed over without a message; the import as a whole still
    // succeeds.
    EXPECT_EQ(import(hostile), root + QStringLiteral("Themes/Ok/theme.snt"));
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_EQ(snapshot(outside), outsideBefore);
    EXPECT_EQ(TempTree::read(root + QStringLiteral("Settings.ini")), "mine");
    EXPECT_EQ(TempTree::read(root + QStringLiteral("Themes/Neon/preview.jpg")), "new jpg");
    // The content check before this follows links and would pass either way; this one shows that a
    // regular file now stands in the link's place.
    EXPECT_FALSE(QFileInfo(root + QStringLiteral("Themes/Neon/preview.jpg")).isSymLink());
    // What remains after removing the earlier paths is what the import created. Themes/Evil is not
    // among it, so not even the folder of a skipped entry is made. Replaced files keep their path
    // and need the separate checks above.
    QStringList added = snapshot(tree.path(QString())).keys();
    for (const QString &path : treeBefore)
        added.removeOne(path);
    EXPECT_EQ(added,
              (QStringList{QStringLiteral("AppData/Themes/Ok"),
                           QStringLiteral("AppData/Themes/Ok/theme.snt")}));

    // A theme written through a linked folder fails instead of landing outside.
    EXPECT_EQ(import(makeZip(QStringLiteral("linked.snp"), {text("Themes/Linked/theme.snt")})),
              root + QStringLiteral("Themes/Linked/theme.snt"));
    // The returned path names the theme the package was meant to install, even though writing it
    // failed. Callers therefore cannot take a non-empty result as proof of success; the failure
    // hook tells.
    EXPECT_EQ(failures, unpackFailed);
    EXPECT_EQ(snapshot(outside), outsideBefore);
}

TEST_F(ThemePackageTest, DamagedPackagesReportTheFailure)
{
    QJsonArray good{text("Themes/T/theme.snt", "<theme/>"),
                    QJsonObject{{"name", "Themes/T/p.jpg"}, {"random", 20000}}};
    // The whole package is read into memory so that shortened copies can be written from it. A
    // zip's directory is at its end, so each cut damages it, even the loss of a single byte.
    const QByteArray whole = TempTree::read(makeZip(QStringLiteral("good.snp"), good));
    // A file that is no zip at all, or none, is told as such; a zip that breaks, as one that
    // failed.
    const QString notZip = QStringLiteral("This file is no theme package (not a zip archive):\n");
    // An empty failure stands for the general unpacking message. The other text is completed with
    // the package's path, which is only known in the loop.
    const struct {
        const char *name;
        QByteArray bytes;
        QString failure; // before the path, or the whole message when empty
    } broken[] = {
        {"text.snp", "this is not a zip archive\n", notZip},
        {"empty.snp", "", notZip},
        {"half.snp", whole.left(whole.size() / 2), {}},
        {"lastbyte.snp", whole.left(whole.size() - 1), {}},
        {"head.snp", whole.left(100), {}},
    };
    // One snapshot serves all the broken packages, the absent one included: none of them may
    // change anything below the root.
    const auto before = snapshot(root);
    for (const auto &c : broken) {
        failures.clear();
        const QString path = tree.path(QLatin1String(c.name));
        TempTree::write(path, c.bytes);
        EXPECT_EQ(import(path), QString()) << c.name;
        EXPECT_EQ(failures, c.failure.isEmpty() ? unpackFailed : QStringList{c.failure + path})
            << c.name;
    }
    failures.clear();
    EXPECT_EQ(import(tree.path(QStringLiteral("missing.snp"))), QString());
    EXPECT_EQ(failures,
              QStringList{QStringLiteral("The theme package was not found:\n")
                          + tree.path(QStringLiteral("missing.snp"))});
    EXPECT_EQ(snapshot(root), before);

    // Data that fails its check midway: what came before stays, the rest is not written.
    failures.clear();
    // The damage is in the middle entry, so the three files tell the stages apart: first.txt was
    // complete and stays, theme.snt fails its check and leaves no partial file, last.txt is not
    // reached.
    const QString damaged = makeZip(
        QStringLiteral("damaged.snp"),
        {text("Themes/D/first.txt"),
         QJsonObject{{"name", "Themes/D/theme.snt"}, {"random", 20000}, {"corrupt", true}},
         text("Themes/D/last.txt")});
    // As the theme file is known from the entry names, its path is returned although the file was
    // not installed.
    EXPECT_EQ(import(damaged), root + QStringLiteral("Themes/D/theme.snt"));
    EXPECT_EQ(failures, unpackFailed);
    EXPECT_EQ(filesBelow(root + QStringLiteral("Themes/D/")),
              QStringList{QStringLiteral("first.txt")});
}

TEST_F(ThemePackageTest, AFailedWriteKeepsTheOldFile)
{
    put(QStringLiteral("Themes/Neon/theme.snt"), "old");
    // The new theme file holds 1 MiB of random data, so writing it runs into the 64 KiB limit
    // midway.
    const QString package
        = makeZip(QStringLiteral("big.snp"),
                  {QJsonObject{{"name", "Themes/Neon/theme.snt"}, {"random", 1 << 20}}});
    {
        FileSizeLimit limit(64 * 1024);
        import(package);
    }
    // The theme exists and answer is true, so the import went past the question and really failed
    // while writing.
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(failures, unpackFailed);
    // The old content can only survive if the new data is not written straight into the existing
    // file. The listing that follows checks that no temporary file stays beside it.
    EXPECT_EQ(TempTree::read(root + QStringLiteral("Themes/Neon/theme.snt")), "old");
    EXPECT_EQ(filesBelow(root + QStringLiteral("Themes/Neon/")),
              QStringList{QStringLiteral("theme.snt")});
}

TEST_F(ThemePackageTest, AThousandEntriesImport)
{
    // The theme file and the thousand others make the 1001 files expected below, so the default
    // item limit has to leave room for them and their folder.
    QJsonArray entries{text("Themes/Many/theme.snt")};
    for (int i = 0; i < 1000; ++i)
        entries.append(text(QStringLiteral("Themes/Many/f%1.txt").arg(i).toUtf8().constData()));
    EXPECT_EQ(import(makeZip(QStringLiteral("many.snp"), entries)),
              root + QStringLiteral("Themes/Many/theme.snt"));
    EXPECT_EQ(filesBelow(root).size(), 1001);
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(ThemePackageTest, OversizedPackagesAreRefusedBeforeWriting)
{
    // Eleven entries against a limit of ten: the smallest package that is one too many.
    QJsonArray tooMany;
    for (int i = 0; i < 11; ++i)
        tooMany.append(text(QStringLiteral("Themes/Many/f%1.txt").arg(i).toUtf8().constData()));
    // Only two entries, so a limit on entries alone would let it through; the second one needs
    // twelve nested folders.
    QJsonArray deep{text("Themes/Deep/theme.snt")};
    deep.append(text("a/b/c/d/e/f/g/h/i/j/k/l/deep.txt"));

    const struct {
        const char *name;
        QJsonArray entries;
        // The first value caps the unpacked bytes, the second the items. In the first case each
        // file has 716800 bytes, below the cap of 1048576, but both have 1433600. The second case
        // uses the default limits and fails on its declared size.
        PackageImportLimits limits;
    } cases[] = {
        // Honest sizes that only together pass the cap.
        {"honest.snp",
         {QJsonObject{{"name", "Themes/Zero/a"}, {"zeros", 700 << 10}},
          QJsonObject{{"name", "Themes/Zero/b"}, {"zeros", 700 << 10}}},
         {1 << 20, MaxImportItems}},
        {"2gb.snp",
         {text("Themes/Big/theme.snt"),
          QJsonObject{{"name", "Themes/Big/a"}, {"declare", 2000000000}}},
         {}},
        {"many.snp", tooMany, {MaxImportBytes, 10}},
    };
    // Unchanged for all cases: the sum is checked before the first write, so not even the small
    // theme.snt in front of the huge entry appears.
    const auto before = snapshot(root);
    for (const auto &c : cases) {
        failures.clear();
        import(makeZip(QLatin1String(c.name), c.entries), c.limits);
        EXPECT_EQ(failures, unpackFailed) << c.name;
        EXPECT_EQ(snapshot(root), before) << c.name;
    }

    // Folders count as written items, so a deep path cannot make them without end.
    failures.clear();
    import(makeZip(QStringLiteral("deep.snp"), deep), {MaxImportBytes, 10});
    EXPECT_EQ(failures, unpackFailed);
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("a/b/c/d/e/f/g/h/i/j/k/l/deep.txt")));
    // The theme's folder and file use up part of the ten items first, so the chain of folders ends
    // before j, the tenth letter.
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("a/b/c/d/e/f/g/h/i/j")));
}

TEST_F(ThemePackageTest, ABombThatUnderstatesItsSizeStopsAtTheCap)
{
    // 64 MiB of zeros whose headers claim a thousand bytes.
    const QString bomb = makeZip(
        QStringLiteral("bomb.snp"),
        {text("Themes/Bomb/theme.snt"),
         QJsonObject{{"name", "Themes/Bomb/zeros"}, {"zeros", 64 << 20}, {"declare", 1000}}});
    // Makes sure the package itself is small: 64 MiB of data come from less than 1 MiB on disk, so
    // the file's size gives no hint.
    EXPECT_LT(QFileInfo(bomb).size(), 1 << 20);
    // Read after the package is built, so that only the import lies between the two readings.
    const qint64 writtenBefore = bytesWrittenByThisProcess();
    import(bomb);
    EXPECT_LT(bytesWrittenByThisProcess() - writtenBefore,
              1 << 20); // stopped early, not cleaned up late
    // The declared thousand bytes pass the check made before writing, so this failure has to come
    // from counting the data as it is unpacked.
    EXPECT_EQ(failures, unpackFailed);
    // The theme file came first and was complete, so it stays; the oversized entry leaves nothing
    // behind.
    EXPECT_EQ(filesBelow(root), QStringList{QStringLiteral("Themes/Bomb/theme.snt")});
}

} // namespace
