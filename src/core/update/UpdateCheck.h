// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Asks the vendor's server for its version file and tells the user of a
// newer version. Windows are not this library's: what it shows and opens
// goes through hooks that the main window fills.
#include "core/update/HttpGetter.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class Settings;

// `homePageUrl` and `versionFileUrl` ask the settings and `isChineseUi` at each call.
QString updateHost(const Settings &settings);
QString homePageUrl(const Settings &settings);
QString versionFileUrl(const Settings &settings);

// The getter's Tag.
enum UpdateCheckKind { ckAutomatic = 1, ckManual = 2 };

struct UpdateCheckHooks {
    // Message box of a kind of MessageBoxes.h; returns the button code.
    std::function<int(const QString &text, int kind)> showMessageBox;
    // Only http and https addresses ever reach it.
    std::function<void(const QUrl &url)> openUrl;
    // Create UpdateWindow if needed, show and raise it.
    std::function<void()> showProgress;
    // Hide and close UpdateWindow if it exists.
    std::function<void()> closeProgress;
    // The running program's four-part version; getFileVersionText of it when unset.
    std::function<QString()> programVersion;
};

class UpdateCheck final : public QObject {
    Q_OBJECT
public:
    // settings outlives the check: the server's host is read from it at each check.
    explicit UpdateCheck(const Settings &settings, QObject *owner = nullptr);
    ~UpdateCheck() override;

    void setHooks(UpdateCheckHooks hooks) { m_hooks = std::move(hooks); }
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    // Abandons the previous request, so that only the newest one answers.
    void checkForUpdate(bool automatic);
    void handleVersionFile(int kind, const QString &body);
    void reportNoNewVersion(int kind);
    // No answer (no connection, an HTTP error, an empty reply, the time
    // limit): a manual check says so, an automatic one stays silent.
    void reportUnreachable(int kind);

    const HttpGetter *getter() const { return m_getter.get(); }

private:
    int showMessage(const QString &text, int kind) const;
    // firstLine, then the question whether to visit the home page; opens it on OK.
    void offerHomePage(const QString &firstLine);
    void openPage(const QString &url) const;
    QString programVersionText() const;

    const Settings &m_settings;
    UpdateCheckHooks m_hooks;
    QNetworkAccessManager m_network;
    std::unique_ptr<HttpGetter> m_getter;
    quint64 m_request = 0;
    std::chrono::milliseconds m_timeout = HttpGetter::DefaultTimeout;
};

// format with its one "%s" replaced by argument and "%%" read as "%";
// false when the format holds anything else that a single text cannot fill.
bool formatOneText(const QString &format, const QString &argument, QString *result);
