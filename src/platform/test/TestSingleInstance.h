// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A single instance in memory: the test says whether another instance runs,
// records what a start claims and hands over, and plays a second start's
// hand-over with receive().
#include "platform/SingleInstance.h"

#include <QList>
#include <QStringList>

class TestSingleInstance : public SingleInstance {
public:
    bool claim() override
    {
        ++claims;
        return !otherInstanceRunning;
    }
    bool claimWithin(int milliseconds) override
    {
        claimWaits << milliseconds;
        return true;
    }
    bool handOver(const QString &text) override
    {
        handedOver << text;
        return otherInstanceRunning;
    }
    std::optional<QString> request(const QString &text) override
    {
        handedOver << text;
        if (!otherInstanceRunning)
            return std::nullopt;
        return otherInstanceReply;
    }
    bool listenAndReply(ReplyingHandler handler) override
    {
        m_handler = std::move(handler);
        return true;
    }

    bool listening() const { return bool(m_handler); }
    // As a second start's hand-over: false when nobody listens.
    bool receive(const QString &text)
    {
        if (!m_handler)
            return false;
        lastReply = m_handler(text);
        return true;
    }

    bool otherInstanceRunning = false;
    int claims = 0;
    QList<int> claimWaits;
    QStringList handedOver;
    QString otherInstanceReply; // what the other instance answers a request
    QString lastReply;          // what this one answered the last receive()

private:
    ReplyingHandler m_handler;
};
