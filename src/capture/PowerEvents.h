#pragma once
#include <QObject>

// Tells when the machine goes to sleep or wakes up, so that capture can be
// reopened: the sound device often changes under a sleeping program.
class PowerEvents : public QObject {
    Q_OBJECT
public:
    explicit PowerEvents(QObject *parent = nullptr);

Q_SIGNALS:
    void powerEvent();

private Q_SLOTS:
    void onPrepareForSleep(bool sleeping);
};
