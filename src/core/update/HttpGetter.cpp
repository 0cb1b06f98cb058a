// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/update/HttpGetter.h"

#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

// Fetches one URL under a size cap and a deadline, and ends a request in one signal: the body as
// text, or an error. start() hooks up the reply and arms the timer; arriving data gathers in
// m_body, and the timer, an oversized body or the reply's end all lead to finish(). m_reply
// doubles as the running flag.
const QString HttpGetter::DefaultAgent
    = QStringLiteral("Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; Trident/5.0)");

HttpGetter::HttpGetter(QNetworkAccessManager *network, QObject *owner)
    : QObject(owner), m_network(network)
{
    // The desktop's proxy (http_proxy, no_proxy), as a browser would use it.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { finish(false); });
}

HttpGetter::~HttpGetter()
{
    // Not finish(): that would emit a signal from a half-destroyed object.
    detach();
}

void HttpGetter::start()
{
    if (m_reply)
        return;
    QNetworkRequest request{QUrl(m_url)};
    // Always a fresh copy from the server, and none kept.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Pragma", "no-cache");
    if (!m_agent.isEmpty())
        request.setHeader(QNetworkRequest::UserAgentHeader, m_agent);
    m_body.clear();
    m_reply = m_network->get(request);
    // Past the cap the reply is refused anyway; holding more would only cost memory.
    m_reply->setReadBufferSize(MaxReplyBytes + 1);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpGetter::replyReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &HttpGetter::replyFinished);
    // Single shot and not restarted by arriving data, so a server that trickles bytes is cut off
    // as well.
    m_deadline.start(m_timeout);
}

void HttpGetter::replyReadyRead()
{
    // Reads at most one byte past the cap: with 65000 bytes held, up to 537 more. A body of
    // exactly 65536 bytes passes, the next byte fails it.
    m_body += m_reply->read(MaxReplyBytes + 1 - m_body.size());
    if (m_body.size() > MaxReplyBytes)
        finish(false);
}

void HttpGetter::replyFinished()
{
    const bool ok = m_reply->error() == QNetworkReply::NoError;
    if (ok)
        m_body += m_reply->read(MaxReplyBytes + 1 - m_body.size());
    finish(ok && !m_body.isEmpty() && m_body.size() <= MaxReplyBytes);
}

void HttpGetter::finish(bool success)
{
    // Detaching before the signal leaves m_reply null, so a slot may call start() again; the body
    // is moved to a local for the same reason.
    detach();
    const QString body = success ? QString::fromUtf8(m_body) : QString();
    m_body.clear();
    if (success)
        Q_EMIT onDoneString(this, body);
    else
        Q_EMIT onError(this);
}

void HttpGetter::detach()
{
    m_deadline.stop();
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    if (!reply)
        return;
    // Disconnected first: abort() reports finished at once.
    reply->disconnect(this);
    if (reply->isRunning())
        reply->abort();
    // Deferred, because finish() may be running inside one of this reply's own signals.
    reply->deleteLater();
}
