// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/update/UpdateCheck.h"

#include "core/update/VersionNumber.h"
#include "foundation/IniDocument.h"
#include "foundation/Logging.h"
#include "foundation/MessageKinds.h"
#include "foundation/Product.h"
#include "foundation/Settings.h"
#include "foundation/Translation.h"

#include <QCoreApplication>

namespace {

// Versions up to this one never report a newer one: an unreadable version
// reads as 1.0.0.0 and must not nag.
const DottedVersion HighestSilentVersion{{1, 0, 0}};

// Strict parsing makes text with illegal characters, such as a bare space, invalid instead of
// repairing it. QUrl lowers the scheme while parsing, so "HTTP" and "http" both pass the
// comparison. Whatever is refused comes back as an empty QUrl, and callers test for that.
QUrl webAddress(const QString &text)
{
    QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

bool beginsAsWebAddress(const QString &text)
{
    return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

} // namespace

QString updateHost(const Settings &settings)
{
    // Trimmed because the host is pasted straight into an address, where a stray blank from the
    // settings would make it invalid.
    return isChineseUi() ? settings.text(Setting::ChineseMirrorHost).trimmed()
                         : settings.text(Setting::UpdateServerHost).trimmed();
}

QString homePageUrl(const Settings &settings)
{
    // An empty host leaves a bare scheme here; webAddress() refuses that, so openPage() then opens
    // nothing.
    return QStringLiteral("http://") + updateHost(settings);
}

QString versionFileUrl(const Settings &settings)
{
    return homePageUrl(settings) + QStringLiteral("/slx_update/ver.txt");
}

// One pass over format that never rescans what it copied, so a '%' inside argument stays as it is.
// With argument 2.1.0, "%s is 100%% new" becomes "2.1.0 is 100% new". A second %s or any other
// letter after '%' gives false and leaves result untouched; a format without %s succeeds and
// argument is dropped.
bool formatOneText(const QString &format, const QString &argument, QString *result)
{
    QString out;
    bool used = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != QLatin1Char('%')) {
            out += format[i];
            continue;
        }
        // A '%' in last place gets a null QChar, which matches neither case below and so fails the
        // format.
        const QChar next = i + 1 < format.size() ? format[i + 1] : QChar();
        if (next == QLatin1Char('%')) {
            out += QLatin1Char('%');
        } else if ((next == QLatin1Char('s') || next == QLatin1Char('S')) && !used) {
            out += argument;
            used = true;
        } else {
            return false;
        }
        // Skips the second character of the pair; the loop's own step has only passed the '%'.
        ++i;
    }
    *result = out;
    return true;
}

UpdateCheck::UpdateCheck(const Settings &settings, QObject *owner)
    : QObject(owner), m_settings(settings)
{ }

// Members are destroyed in reverse order of declaration, so the getter goes before the network
// manager it was given a pointer to.
UpdateCheck::~UpdateCheck() = default;

void UpdateCheck::checkForUpdate(bool automatic)
{
    if (!automatic && m_hooks.showProgress)
        m_hooks.showProgress();
    m_getter.reset();
    // Captured by value in both handlers: once a second check has raised the count to 2, a queued
    // answer carrying 1 is ignored.
    const quint64 request = ++m_request;
    const int kind = automatic ? ckAutomatic : ckManual;
    m_getter = std::make_unique<HttpGetter>(&m_network);
    m_getter->setTag(kind);
    m_getter->setURL(versionFileUrl(m_settings));
    m_getter->setTimeout(m_timeout);
    // Queued, so that no getter is on the stack while a message box waits
    // (a new check may then replace it); the number drops an answer that
    // was already on its way when its request was replaced.
    connect(
        m_getter.get(), &HttpGetter::onDoneString, this,
        [this, request, kind](HttpGetter *, const QString &body) {
            if (request == m_request)
                handleVersionFile(kind, body);
        },
        Qt::QueuedConnection);
    connect(
        m_getter.get(), &HttpGetter::onError, this,
        [this, request, kind](HttpGetter *) {
            if (request == m_request)
                reportUnreachable(kind);
        },
        Qt::QueuedConnection);
    // Comes last, when the address, the time limit and both connections are in place.
    m_getter->start();
}

void UpdateCheck::handleVersionFile(int kind, const QString &body)
{
    if (m_hooks.closeProgress)
        m_hooks.closeProgress();
    const QString s = trimControlAndBlanks(body);
    // The first '=' ends the page and a second one ends the version: "page=2.1.0=note" gives
    // "page" and "2.1.0". Without any '=' the body counts as no news, not as a failure.
    const qsizetype eq = s.indexOf(QLatin1Char('='));
    if (s.isEmpty() || eq < 0) {
        reportNoNewVersion(kind);
        return;
    }
    const QString downloadPage = s.left(eq);
    const QString newest = s.mid(eq + 1).section(QLatin1Char('='), 0, 0);
    // A page that is not a full web address, an empty one included, gives way to the home page;
    // the version is still used.
    const QString page = beginsAsWebAddress(downloadPage) && !webAddress(downloadPage).isEmpty()
        ? downloadPage
        : homePageUrl(m_settings);
    const DottedVersion remote = versionNumber(newest);

    const QString localText = trimControlAndBlanks(programVersionText());
    const DottedVersion local = versionNumber(localText);
    // Components compare as numbers, so 2.9.0 is older than 2.10.0. Equal versions count as no
    // news, and so does a remote text that reads as all zero, since nothing is below that.
    if (localText.isEmpty() || local <= HighestSilentVersion || !(local < remote)) {
        reportNoNewVersion(kind);
        return;
    }
    QString sentence;
    // A translation that does not fit its one argument shows nothing at all.
    if (!formatOneText(translate(QStringLiteral("%s has been released,please download to upgrade")),
                       newest, &sentence))
        return;
    showMessage(translate(ProductDisplayName) + QLatin1Char(' ') + sentence, mbInformation);
    // Whatever closed the box, and for the automatic check too.
    openPage(page);
}

void UpdateCheck::reportNoNewVersion(int kind)
{
    if (kind != ckManual)
        return;
    offerHomePage(translate(QStringLiteral("Already the lastest version")));
}

void UpdateCheck::reportUnreachable(int kind)
{
    // Logged for both kinds, before the automatic check returns. The getter is null when this
    // public method is called before any check.
    qCWarning(lcUpdate) << "no version file from" << (m_getter ? m_getter->URL() : QString())
                        << (kind == ckManual ? "; the user is told" : "; nothing shown");
    if (kind != ckManual)
        return;
    if (m_hooks.closeProgress)
        m_hooks.closeProgress();
    // One question, answered Yes or No: an OK under "could not be reached" read as an
    // acknowledgement.
    if (showMessage(
            translate(QStringLiteral("The update server could not be reached. Visit the website?")),
            mbYesNo)
        == mrYes)
        openPage(homePageUrl(m_settings));
}

void UpdateCheck::offerHomePage(const QString &firstLine)
{
    const QString message = firstLine + QLatin1Char('\r')
        + translate(QStringLiteral("Visit the website to learn more?"));
    if (showMessage(message, mbConfirm) == mrOk)
        openPage(homePageUrl(m_settings));
}

int UpdateCheck::showMessage(const QString &text, int kind) const
{
    // Without a hook the answer is mrNone, neither Yes nor OK, so the questions above open no
    // page.
    return m_hooks.showMessageBox ? m_hooks.showMessageBox(text, kind) : mrNone;
}

void UpdateCheck::openPage(const QString &url) const
{
    // Each page opened by this class passes through here, so the http and https rule holds for the
    // server's page and the configured host alike.
    const QUrl address = webAddress(url);
    if (!address.isEmpty() && m_hooks.openUrl)
        m_hooks.openUrl(address);
}

QString UpdateCheck::programVersionText() const
{
    return m_hooks.programVersion ? m_hooks.programVersion()
                                  : getFileVersionText(QCoreApplication::applicationFilePath());
}
