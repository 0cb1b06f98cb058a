// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/NotificationBalloon.h"

#include "core/art/HudPalette.h"

#include <QGuiApplication>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// Shows a short note in a small window of its own at the top right of the primary screen. showNote
// is the only way in: it creates the window or reuses the one still there, fills in the texts,
// fits the height, places it and starts the timer. Timeout and click both end in close(), which
// also deletes the window, and a later note then builds a new one.
constexpr int ScreenMargin = 16;
// Opaque and dark, as the program's windows: the text keeps its contrast over
// any desktop, also without a compositor.
const QColor Panel(29, 33, 49);
const QColor TitleInk(255, 255, 255);
const QColor TextInk(223, 230, 245);
} // namespace

NotificationBalloon::NotificationBalloon()
    : QWidget(nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                  | Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("NotificationBalloon"));
    setWindowTitle(QStringLiteral("Sonalume Notification"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Needs an object made with new, as closing deletes it; the QPointer in showNote then turns
    // null by itself.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedWidth(BalloonWidth);

    titleLabel = new QLabel(this);
    titleLabel->setObjectName(QStringLiteral("notificationTitle"));
    textLabel = new QLabel(this);
    textLabel->setObjectName(QStringLiteral("notificationText"));
    for (QLabel *label : {titleLabel, textLabel}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
    }
    // Set here, not by the program's palette: a style of the desktop must not
    // make it pale on pale again.
    titleLabel->setStyleSheet(
        QStringLiteral("color: %1; font-weight: bold; background: transparent;")
            .arg(TitleInk.name()));
    textLabel->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(TextInk.name()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 14);
    layout->setSpacing(6);
    layout->addWidget(titleLabel);
    layout->addWidget(textLabel);

    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &QWidget::close);
}

// The returned pointer is valid only until the note closes, so a caller that keeps it should hold
// it in a QPointer.
NotificationBalloon *NotificationBalloon::showNote(const QString &title, const QString &text,
                                                   int timeoutMs)
{
    static QPointer<NotificationBalloon> shown;
    if (!shown)
        shown = new NotificationBalloon;
    shown->titleLabel->setText(title);
    shown->textLabel->setText(text);
    // A hidden label takes no room in the layout, so a note with only a title becomes shorter.
    // This has to come before the height is worked out.
    shown->textLabel->setVisible(!text.isEmpty());
    // Wrapped text: its height follows from the fixed width, not from a guess.
    shown->setFixedHeight(shown->layout()->heightForWidth(BalloonWidth));
    shown->placeOnScreen();
    shown->show();
    shown->raise();
    // Starting a running timer restarts it: with 5000 ms, a second note 3 s after the first closes
    // 8 s after the first appeared.
    shown->m_hideTimer.start(timeoutMs);
    return shown;
}

void NotificationBalloon::placeOnScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // QRect::right() is the last column inside the area, hence the + 1. For a work area of
    // 1920x1040 at 0,0 this gives x = 1919 + 1 - 360 - 16 = 1544 and y = 16.
    move(area.right() + 1 - width() - ScreenMargin, area.top() + ScreenMargin);
}

void NotificationBalloon::mousePressEvent(QMouseEvent *)
{
    close();
}

void NotificationBalloon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Panel);
    p.setPen(hudAccentWithAlpha(160));
    // The half-pixel inset keeps the one-pixel border inside the window on its right and bottom
    // edges.
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
