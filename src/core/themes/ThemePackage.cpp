// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/themes/ThemePackage.h"

#include "core/themes/ThemeLibrary.h"
#include "foundation/ApplicationFolders.h"
#include "foundation/Product.h"
#include "foundation/Translation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <zip.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace {

// The system cannot name a longer path; an entry asking for one is hostile.
constexpr qsizetype MaxEntryPathLength = 4096;
constexpr size_t ReadChunkSize = 64 * 1024;
constexpr int DeflateLevel = 6;
constexpr zip_uint32_t DosReadOnly = 0x01;
constexpr zip_uint32_t DosDirectory = 0x10;

const QString SettingsFileName = QStringLiteral("Settings.ini");

// Owns one file descriptor.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) { }
    Descriptor(Descriptor &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) { }
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    ~Descriptor() { reset(); }

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes now; false when the system reports that the data did not make it.
    bool close() { return ::close(std::exchange(m_fd, -1)) == 0; }

private:
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    int m_fd;
};

// An archive opened for reading, dropped unchanged.
class ReadArchive {
public:
    explicit ReadArchive(const QString &path)
    {
        int error = 0;
        // CHECKCONS compares every local header with the central directory,
        // so a damaged package fails here rather than halfway through.
        m_archive
            = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    }
    ~ReadArchive()
    {
        if (m_archive)
            zip_discard(m_archive);
    }
    ReadArchive(const ReadArchive &) = delete;
    ReadArchive &operator=(const ReadArchive &) = delete;

    zip_t *get() const { return m_archive; }

private:
    zip_t *m_archive = nullptr;
};

// ---- packing ----

QFileInfoList themeFiles(const QString &themeFolder)
{
    // No QDir::Hidden: dot-files stay home. No links: a link could pull in
    // a file from anywhere on the disk.
    return QDir(themeFolder).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name);
}

// Unix mode in the high half, as Info-ZIP writes it, and the DOS read-only
// bit for readers that only look at the low byte.
zip_uint32_t externalAttributes(mode_t mode)
{
    const zip_uint32_t unixMode = S_IFREG | (mode & 0777);
    return (unixMode << 16) | ((mode & S_IWUSR) ? 0 : DosReadOnly);
}

bool addFile(zip_t *archive, const QFileInfo &file)
{
    struct stat status { };
    const QByteArray path = QFile::encodeName(file.absoluteFilePath());
    if (::stat(path.constData(), &status) != 0)
        return false;
    const QByteArray name = QDir(applicationFolders().packageRootFolder)
                                .relativeFilePath(file.absoluteFilePath())
                                .toUtf8();
    zip_source_t *source = zip_source_file(archive, path.constData(), 0, -1);
    if (!source)
        return false;
    const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_GUESS);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    const auto at = zip_uint64_t(index);
    return zip_set_file_compression(archive, at, ZIP_CM_DEFLATE, DeflateLevel) == 0
        && zip_file_set_mtime(archive, at, status.st_mtime, 0) == 0
        && zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX,
                                            externalAttributes(status.st_mode))
        == 0;
}

bool writePackage(const QString &packagePath, const QFileInfoList &files)
{
    int error = 0;
    // EXCL: the name was just found free, and an existing package is never replaced.
    zip_t *archive
        = zip_open(QFile::encodeName(packagePath).constData(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!archive)
        return false;
    for (const QFileInfo &file : files) {
        if (!addFile(archive, file)) {
            zip_discard(archive);
            return false;
        }
    }
    // The files are read and compressed here, into a temporary file beside
    // the package that is renamed over only when whole and removed otherwise.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    return QFileInfo(packagePath).isFile(); // an empty archive is not written at all
}

// ---- importing ----

enum class EntryKind { File, Folder, Skipped };

struct Entry {
    zip_uint64_t index = 0;
    EntryKind kind = EntryKind::Skipped;
    QStringList segments;  // below the root; empty when it must not be written
    zip_uint64_t size = 0; // as declared
    mode_t mode = 0644;
    time_t mtime = 0;
    bool hasMtime = false;
};

bool hasDrive(const QString &name)
{
    if (name.size() < 2 || name[1] != QLatin1Char(':'))
        return false;
    const char16_t letter = name[0].toLower().unicode();
    return letter >= u'a' && letter <= u'z';
}

// The entry's path below the root, or nothing when it must not be written:
// absolute, with a drive, climbing out through "..", longer than any real
// path, or the settings file (a downloaded package must not change the
// user's settings).
QStringList targetSegments(QString name)
{
    name.replace(QLatin1Char('\\'), QLatin1Char('/')); // Windows tools may write either
    if (name.startsWith(QLatin1Char('/')) || hasDrive(name) || name.size() > MaxEntryPathLength)
        return {};
    QStringList segments;
    for (const QString &segment : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String(".."))
            return {};
        if (segment != QLatin1String("."))
            segments.append(segment);
    }
    if (segments.size() == 1 && segments[0].compare(SettingsFileName, Qt::CaseInsensitive) == 0)
        return {};
    return segments;
}

// Links, devices and pipes are never made; a Unix mode, when stored, is kept.
EntryKind kindOf(zip_t *archive, zip_uint64_t index, const QString &name, mode_t *mode)
{
    zip_uint8_t system = ZIP_OPSYS_DOS;
    zip_uint32_t attributes = 0;
    zip_file_get_external_attributes(archive, index, 0, &system, &attributes);
    const bool folderName = name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'));
    if (system != ZIP_OPSYS_UNIX)
        return folderName || (attributes & DosDirectory) ? EntryKind::Folder : EntryKind::File;
    const mode_t unixMode = attributes >> 16;
    const mode_t type = unixMode & S_IFMT;
    if (type != 0 && type != S_IFREG && type != S_IFDIR)
        return EntryKind::Skipped;
    if (type == S_IFDIR || folderName)
        return EntryKind::Folder;
    if (unixMode & 0777)
        *mode = unixMode & 0777;
    return EntryKind::File;
}

// Reads the directory and refuses the whole package when it asks for more
// than the limits, before anything is written.
bool listEntries(zip_t *archive, const PackageImportLimits &limits, std::vector<Entry> &entries)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0 || count > limits.maxItems)
        return false;
    qint64 declared = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t status;
        zip_stat_init(&status);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &status) != 0
            || !(status.valid & ZIP_STAT_NAME) || !(status.valid & ZIP_STAT_SIZE))
            return false;
        Entry entry;
        entry.index = zip_uint64_t(i);
        const QString name = QString::fromUtf8(status.name);
        entry.kind = kindOf(archive, entry.index, name, &entry.mode);
        entry.segments = targetSegments(name);
        if (entry.segments.isEmpty())
            entry.kind = EntryKind::Skipped;
        entry.size = status.size;
        entry.hasMtime = status.valid & ZIP_STAT_MTIME;
        entry.mtime = status.mtime;
        if (entry.kind == EntryKind::File) {
            if (entry.size > zip_uint64_t(limits.maxBytes - declared))
                return false;
            declared += qint64(entry.size);
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

const Entry *findThemeFile(const std::vector<Entry> &entries)
{
    for (const Entry &entry : entries) {
        if (entry.kind == EntryKind::File
            && entry.segments.last().compare(ThemeFileName, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

// The library folder as a path below packageRootFolder ("Themes"), or
// nothing when it lies elsewhere.
QStringList librarySegments()
{
    const QString relative = QDir(applicationFolders().packageRootFolder)
                                 .relativeFilePath(applicationFolders().themesFolder);
    if (relative.isEmpty() || relative.startsWith(QLatin1String(".."))
        || QDir::isAbsolutePath(relative))
        return {};
    return relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// Where a package puts its theme, read from where its theme file sits.
enum class PackageLayout {
    Library, // "Themes/<name>/theme.snt", as "Pack the Theme" writes: unpacked as stored
    Folder,  // "<name>/theme.snt", a theme folder zipped by hand
    Flat,    // "theme.snt", a theme's files zipped without their folder
    Other,   // anywhere else: unpacked as stored, and no theme installed
};

bool startsWith(const QStringList &path, const QStringList &folder)
{
    if (path.size() <= folder.size())
        return false;
    for (qsizetype i = 0; i < folder.size(); ++i) {
        if (path[i].compare(folder[i], Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

PackageLayout layoutOf(const Entry &theme, const QStringList &library)
{
    const QStringList &at = theme.segments;
    if (library.isEmpty())
        return PackageLayout::Other;
    if (at.size() == library.size() + 2 && startsWith(at, library))
        return PackageLayout::Library;
    if (at.size() == 2)
        return PackageLayout::Folder;
    if (at.size() == 1)
        return PackageLayout::Flat;
    return PackageLayout::Other;
}

// Moves the entries of a hand-made package into the library: a folder
// package's folders become themes (files beside them have no theme to go
// to), a flat package's files become the theme `name`. A library package
// only gets its "Themes" spelt as the library's folder is.
void placeInLibrary(std::vector<Entry> &entries, PackageLayout layout, const QStringList &library,
                    const QString &name)
{
    for (Entry &entry : entries) {
        if (entry.kind == EntryKind::Skipped)
            continue;
        QStringList &at = entry.segments;
        switch (layout) {
        case PackageLayout::Library:
            if (startsWith(at, library))
                at = library + at.mid(library.size());
            break;
        case PackageLayout::Folder:
            if (at.size() < 2)
                entry.kind = EntryKind::Skipped;
            else
                at = library + at;
            break;
        case PackageLayout::Flat:
            at = library + QStringList{name} + at;
            break;
        case PackageLayout::Other:
            break;
        }
    }
}

bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}

QByteArray temporaryName()
{
    // Hidden, so a leftover is never packed; short, so a long entry name still fits.
    return ".snp-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".tmp";
}

// Writes the entries below one open root folder. Every step goes through
// descriptors without following links, so a link planted in the tree cannot
// lead a write elsewhere, and every file is written beside its target and
// renamed over it, so a failed entry leaves the old file.
class Unpacker {
public:
    Unpacker(zip_t *archive, int root, const PackageImportLimits &limits)
        : m_archive(archive), m_root(root), m_limits(limits), m_buffer(ReadChunkSize)
    { }

    bool unpack(const Entry &entry)
    {
        switch (entry.kind) {
        case EntryKind::Skipped:
            return true;
        case EntryKind::Folder:
            return openFolder(entry.segments, entry.segments.size()).valid();
        case EntryKind::File:
            return writeFile(entry);
        }
        return false;
    }

private:
    bool countItem() { return ++m_items <= m_limits.maxItems; }

    // The first `depth` segments as folders, made where missing.
    Descriptor openFolder(const QStringList &segments, qsizetype depth)
    {
        Descriptor folder(::fcntl(m_root, F_DUPFD_CLOEXEC, 0));
        for (qsizetype i = 0; i < depth && folder.valid(); ++i) {
            const QByteArray name = QFile::encodeName(segments[i]);
            if (::mkdirat(folder.get(), name.constData(), 0777) == 0) {
                if (!countItem()) // deep paths must not make folders without end
                    return Descriptor();
            } else if (errno != EEXIST) {
                return Descriptor();
            }
            folder = Descriptor(::openat(folder.get(), name.constData(),
                                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        }
        return folder;
    }

    bool writeFile(const Entry &entry)
    {
        if (!countItem())
            return false;
        const Descriptor folder = openFolder(entry.segments, entry.segments.size() - 1);
        if (!folder.valid())
            return false;
        const QByteArray name = QFile::encodeName(entry.segments.last());
        const QByteArray temporary = temporaryName();
        // Never set-id bits, and the owner can always read and replace the file.
        const mode_t mode = (entry.mode & 0777) | S_IRUSR | S_IWUSR;
        Descriptor file(::openat(folder.get(), temporary.constData(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (!file.valid())
            return false;
        bool ok = copyData(entry, file.get());
        if (ok && entry.hasMtime) {
            const timespec times[2] = {{entry.mtime, 0}, {entry.mtime, 0}};
            ::futimens(file.get(), times);
        }
        // Only a file being replaced has something to lose if the machine stops now.
        if (ok && exists(folder.get(), name))
            ok = ::fsync(file.get()) == 0;
        ok = file.close() && ok;
        ok = ok
            && ::renameat(folder.get(), temporary.constData(), folder.get(), name.constData()) == 0;
        if (!ok)
            ::unlinkat(folder.get(), temporary.constData(), 0);
        return ok;
    }

    static bool exists(int folder, const QByteArray &name)
    {
        struct stat status { };
        return ::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    }

    bool copyData(const Entry &entry, int fd)
    {
        zip_file_t *data = zip_fopen_index(m_archive, entry.index, 0);
        if (!data)
            return false;
        zip_uint64_t total = 0;
        bool ok = true;
        for (;;) {
            const zip_int64_t count = zip_fread(data, m_buffer.data(), m_buffer.size());
            if (count <= 0) {
                ok = count == 0;
                break;
            }
            // Counted as it comes out: a header may understate what the data
            // inflates to. Holding each entry to its declared size holds the
            // whole import to the byte cap that the declared sizes passed.
            total += zip_uint64_t(count);
            if (total > entry.size || !writeAll(fd, m_buffer.data(), size_t(count))) {
                ok = false;
                break;
            }
        }
        zip_fclose(data);
        return ok;
    }

    zip_t *m_archive;
    int m_root;
    PackageImportLimits m_limits;
    std::vector<char> m_buffer;
    qint64 m_items = 0;
};

bool unpackAll(zip_t *archive, const std::vector<Entry> &entries, const PackageImportLimits &limits)
{
    const Descriptor root(
        ::open(QFile::encodeName(applicationFolders().packageRootFolder).constData(),
               O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root.valid())
        return false;
    Unpacker unpacker(archive, root.get(), limits);
    for (const Entry &entry : entries) {
        if (!unpacker.unpack(entry))
            return false;
    }
    return true;
}

} // namespace

QString makeUniqueFileName(const QString &path)
{
    if (!pathTaken(path))
        return path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash)
        dot = path.size();
    const QString base = path.left(dot);
    const QString extension = path.mid(dot);
    for (int n = 1;; ++n) {
        QString candidate
            = base + QLatin1Char('(') + QString::number(n) + QLatin1Char(')') + extension;
        if (!pathTaken(candidate))
            return candidate;
    }
}

QString themePackageFileName(const QString &themeName)
{
    return applicationFolders().packagedFolder
        + QString(themeName).replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral(".snp");
}

PackOutcome packTheme(const QString &themeName)
{
    PackOutcome outcome;
    const QString name = themeName.trimmed();
    if (name.isEmpty())
        return outcome;
    outcome.themeFolder = withTrailingSlash(applicationFolders().themesFolder + name);
    if (!QFileInfo(outcome.themeFolder).isDir()) {
        outcome.result = PackResult::ThemeFolderMissing;
        return outcome;
    }
    ensureFolder(applicationFolders().packagedFolder);
    outcome.packagePath = makeUniqueFileName(themePackageFileName(name));
    outcome.result = writePackage(outcome.packagePath, themeFiles(outcome.themeFolder))
        ? PackResult::Written
        : PackResult::WriteFailed;
    return outcome;
}

QString themeFolderMissingMessage(const QString &themeFolder)
{
    return translate(QStringLiteral("Theme path not exists")) + QStringLiteral(": ") + themeFolder;
}

QString replaceThemeQuestion(const QString &themeFile)
{
    // The theme's name is what the user knows it by; its path says nothing more.
    return translate(QStringLiteral("Replace Exists Theme?")) + QStringLiteral("\n \"")
        + QFileInfo(themeFile).absoluteDir().dirName() + QLatin1Char('"');
}

PackageFileProblem packageFileProblem(const QString &packagePath)
{
    QFile file(packagePath);
    if (!QFileInfo(packagePath).isFile())
        return PackageFileProblem::Missing;
    // A zip starts with a local file header, or is one empty directory's end.
    if (!file.open(QIODevice::ReadOnly))
        return PackageFileProblem::NotZip;
    const QByteArray start = file.read(4);
    return start == QByteArrayLiteral("PK\x03\x04") || start == QByteArrayLiteral("PK\x05\x06")
        ? PackageFileProblem::None
        : PackageFileProblem::NotZip;
}

QString packageFileProblemMessage(PackageFileProblem problem, const QString &packagePath)
{
    switch (problem) {
    case PackageFileProblem::Missing:
        return translate(QStringLiteral("The theme package was not found:")) + QLatin1Char('\n')
            + packagePath;
    case PackageFileProblem::NotZip:
        return translate(QStringLiteral("This file is no theme package (not a zip archive):"))
            + QLatin1Char('\n') + packagePath;
    case PackageFileProblem::None:
        break;
    }
    return {};
}

QString unpackFailedMessage()
{
    return translate(QStringLiteral("UnCompress theme package failed"));
}

QString importedThemeName(const QString &themeFile)
{
    const QFileInfo info(themeFile);
    const QDir folder = info.absoluteDir();
    // Only a theme in the library can be shown: a name stored for any other
    // folder would name a theme that never loads.
    if (!info.isFile()
        || QDir::cleanPath(folder.absoluteFilePath(QStringLiteral("..")))
            != QDir::cleanPath(QDir(applicationFolders().themesFolder).absolutePath()))
        return {};
    return folder.dirName();
}

QString importThemePackage(const QString &packagePath, const PackageImportHooks &hooks,
                           const PackageImportLimits &limits)
{
    QString result;
    const auto failed = [&] {
        if (hooks.reportFailure)
            hooks.reportFailure(unpackFailedMessage());
        return result; // keeps what it had reached
    };
    if (const PackageFileProblem problem = packageFileProblem(packagePath);
        problem != PackageFileProblem::None) {
        if (hooks.reportFailure)
            hooks.reportFailure(packageFileProblemMessage(problem, packagePath));
        return result;
    }
    const ReadArchive archive(packagePath);
    std::vector<Entry> entries;
    if (!archive.get() || !listEntries(archive.get(), limits, entries))
        return failed();
    if (const Entry *theme = findThemeFile(entries)) {
        const QStringList library = librarySegments();
        const PackageLayout layout = layoutOf(*theme, library);
        const QString name = layout == PackageLayout::Flat
            ? QFileInfo(packagePath).completeBaseName()
            : theme->segments.first();
        // A hand-made package whose theme could not be listed is refused whole.
        if ((layout == PackageLayout::Folder || layout == PackageLayout::Flat)
            && !isPlainFolderName(name))
            return failed();
        const std::size_t themeIndex = std::size_t(theme - entries.data());
        placeInLibrary(entries, layout, library, name);
        if (layout != PackageLayout::Other) {
            result = applicationFolders().packageRootFolder
                + entries[themeIndex].segments.join(QLatin1Char('/'));
            if (QFileInfo::exists(result)
                && !(hooks.confirmReplace && hooks.confirmReplace(replaceThemeQuestion(result))))
                return QString();
        }
    }
    if (!unpackAll(archive.get(), entries, limits))
        return failed();
    return result;
}
