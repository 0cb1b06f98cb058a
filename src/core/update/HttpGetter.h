// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One plain HTTP GET whose body arrives as text on the interface thread.
// Nothing here blocks: the request runs on Qt's network event handling.
#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>

class QNetworkAccessManager;

class HttpGetter final : public QObject {
    Q_OBJECT
public:
    // A version file is a line; anything longer is not one.
    static constexpr qint64 MaxReplyBytes = 64 * 1024;
    static constexpr std::chrono::milliseconds DefaultTimeout{15000};
    static const QString DefaultAgent;

    explicit HttpGetter(QNetworkAccessManager *network, QObject *owner = nullptr);
    // Abandons a running request: neither event fires afterwards.
    ~HttpGetter() override;

    void setURL(const QString &url) { m_url = url; }
    QString URL() const { return m_url; }
    void setTag(int tag) { m_tag = tag; }
    int tag() const { return m_tag; }
    QString agent() const { return m_agent; }
    // The whole request, connection included, must end within this time.
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    // Does nothing while a request is running.
    void start();
    bool isRunning() const { return m_reply != nullptr; }

Q_SIGNALS:
    // At least one byte arrived without an error; the body read as UTF-8.
    void onDoneString(HttpGetter *sender, const QString &result);
    void onError(HttpGetter *sender);

private:
    void replyReadyRead();
    void replyFinished();
    void finish(bool success);
    void detach();

    QNetworkAccessManager *m_network;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    QTimer m_deadline;
    QString m_url;
    QString m_agent = DefaultAgent;
    int m_tag = 0;
    std::chrono::milliseconds m_timeout = DefaultTimeout;
};
