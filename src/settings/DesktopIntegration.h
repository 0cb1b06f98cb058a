#pragma once
// Start at login and the theme package file type. Both touch only the
// user's own configuration, report nothing and stop at the first failure,
// leaving what they had written so far.
#include <QString>

class DesktopIntegration {
public:
    virtual ~DesktopIntegration() = default;

    // Enables or removes the login entry called valueName for the running program.
    virtual void SetAutoStart(bool enable, const QString &valueName) = 0;
    // Associates files ending in extension with
    // programFolder + the lower-cased applicationId, the file's path as argument.
    virtual void RegisterPackageFileType(const QString &extension, const QString &typeName,
                                         const QString &applicationId,
                                         const QString &programFolder,
                                         const QString &iconPath) = 0;
    // True when the stored value equals expected after trimming and ASCII
    // lower-casing both; a missing key or value reads as empty, any other
    // failure gives false.
    virtual bool RegistryValueMatches(const QString &keyPath, const QString &valueName,
                                      const QString &expected) const = 0;
};

// XDG desktops. A "key" is a file; the empty value name stands for the
// whole file, any other is "Group/Key" inside a desktop-entry style file.
class XdgDesktopIntegration : public DesktopIntegration {
public:
    // programFile is what the login entry starts; empty means the running program.
    explicit XdgDesktopIntegration(QString programFile = QString());

    void SetAutoStart(bool enable, const QString &valueName) override;
    void RegisterPackageFileType(const QString &extension, const QString &typeName,
                                 const QString &applicationId, const QString &programFolder,
                                 const QString &iconPath) override;
    bool RegistryValueMatches(const QString &keyPath, const QString &valueName,
                              const QString &expected) const override;

    // $XDG_CONFIG_HOME and $XDG_DATA_HOME with their fallbacks, ending in "/".
    static QString ConfigHome();
    static QString DataHome();
    // "SonalumeThemePackage" -> "application/x-sonalume-theme-package".
    static QString MimeTypeFor(const QString &typeName);

private:
    QString m_programFile;
};

// The backend of the platform the program runs on.
DesktopIntegration &PlatformDesktopIntegration();

void SetAutoStart(bool enable, const QString &valueName);
void RegisterPackageFileType(const QString &extension, const QString &typeName,
                             const QString &applicationId, const QString &programFolder,
                             const QString &iconPath);
bool RegistryValueMatches(const QString &keyPath, const QString &valueName,
                          const QString &expected);

// Desktop Entry string escapes (backslash, newline, tab, return).
QString EscapeDesktopString(const QString &value);
// One Exec argument in double quotes, as the value is written in the file:
// quoting escapes, "%" doubled, then the string escapes.
QString QuotedExecArgument(const QString &argument);
