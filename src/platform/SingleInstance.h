// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One running instance per user. A start claims the instance; a start that
// finds another one running hands its argument over to it and ends. The
// running instance receives those hand-overs from the moment it listens.
#include <QString>

#include <functional>
#include <optional>

class SingleInstance {
    Q_DISABLE_COPY_MOVE(SingleInstance)
protected:
    SingleInstance() = default;

public:
    using HandOverHandler = std::function<void(const QString &text)>;
    // Gives the sender's reply: empty for a plain hand-over (a package path).
    using ReplyingHandler = std::function<QString(const QString &text)>;

    // Letting go: hand-overs stop first, then the claim goes, so that a
    // successor which takes the claim next listens undisturbed.
    virtual ~SingleInstance() = default;

    // False only when another live instance holds the claim; any other
    // failure counts as a first start.
    virtual bool claim() = 0;
    // The successor of a restart: waits up to milliseconds for its
    // predecessor to let go, then holds the claim.
    virtual bool claimWithin(int milliseconds) = 0;
    // Gives text to the running instance and returns once that one has
    // handled it, questions to the user included. False when no instance
    // listens; nothing is sent then.
    virtual bool handOver(const QString &text) = 0;
    // As handOver, and gives the running instance's reply (empty from one
    // that gives none). Nothing when no instance listens.
    virtual std::optional<QString> request(const QString &text) = 0;
    // From now on each hand-over runs handler before its sender is answered.
    virtual bool listenAndReply(ReplyingHandler handler) = 0;
    bool listen(HandOverHandler handler)
    {
        return listenAndReply([handler = std::move(handler)](const QString &text) {
            handler(text);
            return QString();
        });
    }
};
