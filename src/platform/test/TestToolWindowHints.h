// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Records which windows asked for tool-window hints, with their title and
// whether they were already shown at that moment.
#include "platform/ToolWindowHints.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class TestToolWindowHints : public ToolWindowHints {
public:
    struct Request {
        QPointer<QWidget> window;
        QString title;
        bool wasVisible = false;
    };

    void apply(QWidget *window) override
    {
        requests.append({window, window->windowTitle(), window->isVisible()});
    }

    QList<Request> requests;
};
