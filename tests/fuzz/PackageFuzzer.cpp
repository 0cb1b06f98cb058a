// SPDX-License-Identifier: GPL-3.0-or-later
// A theme package as the user opens it: imported into a fresh package root
// that already holds a theme, the settings file and links that lead out of
// it. Whatever the package holds, nothing outside the root may change, and
// inside it only plain files and folders may appear.
#include "FuzzSupport.h"

#include "core/themes/ThemePackage.h"
#include "foundation/ApplicationFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Far below the program's caps: a package that inflates to megabytes only
// costs the fuzzer time, and the caps' arithmetic is the same at any size.
const PackageImportLimits Limits{4 << 20, 256};

QString Base; // holds the package, the root and the folder outside it
QString Package;
QString Root;
QString Outside;

const QString Victim = QStringLiteral("victim.txt");
const QByteArray VictimBytes = "outside the package root";
QMap<QString, QString> PlantedLinks; // below the root: where each leads

void put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    writeFuzzFile(path, bytes);
}

void plantRoot()
{
    ApplicationFolders folders = applicationFolders();
    folders.appDataFolder = folders.packageRootFolder = Root;
    folders.themesFolder = Root + QStringLiteral("Themes/");
    folders.packagedFolder = Root + QStringLiteral("Packaged/");
    useApplicationFolders(folders);
    put(Root + QStringLiteral("Settings.ini"), "mine");
    put(Root + QStringLiteral("Themes/Default/theme.snt"), "<theme><spectrum/></theme>");
    for (auto link = PlantedLinks.cbegin(); link != PlantedLinks.cend(); ++link)
        FUZZ_CHECK(QFile::link(link.value(), Root + link.key()));
}

QStringList listing(const QString &folder,
                    QDirIterator::IteratorFlags flags = QDirIterator::Subdirectories)
{
    QStringList paths;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    flags);
    while (it.hasNext())
        paths << it.next().mid(folder.size());
    paths.sort();
    return paths;
}

void checkRoot()
{
    for (const QString &relative : listing(Root)) {
        const QString path = Root + relative;
        struct stat status { };
        FUZZ_CHECK(::lstat(QFile::encodeName(path).constData(), &status) == 0);
        // A planted link stays as it was, or an entry replaced the link itself.
        if (S_ISLNK(status.st_mode)) {
            FUZZ_CHECK(PlantedLinks.value(relative) == QFileInfo(path).symLinkTarget());
            continue;
        }
        FUZZ_CHECK(S_ISREG(status.st_mode) || S_ISDIR(status.st_mode));
        FUZZ_CHECK((status.st_mode & 07000) == 0);
        // A file is written under a temporary name first; none may stay.
        FUZZ_CHECK(!QFileInfo(path).fileName().startsWith(QLatin1String(".snp-")));
        // The settings file is never a package's to write, in any spelling.
        FUZZ_CHECK(!(relative.compare(QLatin1String("Settings.ini"), Qt::CaseInsensitive) == 0
                     && relative != QLatin1String("Settings.ini")));
    }
    QFile settings(Root + QStringLiteral("Settings.ini"));
    FUZZ_CHECK(settings.open(QIODevice::ReadOnly) && settings.readAll() == "mine");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    startFuzzApplication<QCoreApplication>((*argv)[0]);
    static QTemporaryDir base;
    Base = base.path() + QLatin1Char('/');
    Package = Base + QStringLiteral("fuzzed.snp");
    Root = Base + QStringLiteral("root/");
    Outside = Base + QStringLiteral("outside/");
    put(Outside + Victim, VictimBytes);
    PlantedLinks = {{QStringLiteral("Themes/Default/preview.jpg"), Outside + Victim},
                    {QStringLiteral("Themes/Linked"), QDir::cleanPath(Outside)}};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    writeFuzzFile(Package, fuzzBytes(data, size));
    plantRoot();

    QStringList questions;
    const PackageImportHooks hooks{[&](const QString &question) {
                                       questions << question;
                                       return true;
                                   },
                                   [](const QString &) {}};
    const QString themeFile = importThemePackage(Package, hooks, Limits);

    FUZZ_CHECK(questions.size() <= 1);
    if (!themeFile.isEmpty())
        FUZZ_CHECK(themeFile.startsWith(Root) && !themeFile.contains(QLatin1String("/../")));
    (void)importedThemeName(themeFile);

    FUZZ_CHECK(listing(Base, QDirIterator::NoIteratorFlags)
               == (QStringList{QStringLiteral("fuzzed.snp"), QStringLiteral("outside"),
                               QStringLiteral("root")}));
    FUZZ_CHECK(listing(Outside) == QStringList{Victim});
    QFile victim(Outside + Victim);
    FUZZ_CHECK(victim.open(QIODevice::ReadOnly) && victim.readAll() == VictimBytes);
    checkRoot();

    FUZZ_CHECK(QDir(Root).removeRecursively());
    return 0;
}
