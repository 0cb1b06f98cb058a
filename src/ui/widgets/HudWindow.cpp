// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/HudWindow.h"

#include "core/art/HudPalette.h"
#include "foundation/Settings.h"
#include "foundation/SettingsStore.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWindow>

namespace {
// Draws a frameless rounded panel and gives it a caption, a close button and dragging by its top
// strip. The constructor makes the two child controls, resizeEvent places them, and paintEvent
// draws the panel beneath them. A press in the strip is first offered to the window manager; if
// that fails, m_dragging and m_dragOffset carry the drag through the move events until a release.
// A language change in the settings reaches subclasses through retranslate().
constexpr qreal CornerRadius = 10;
// Opaque: text of windows behind must not show through.
const QColor PanelTop(36, 40, 58);
const QColor PanelBottom(20, 22, 34);
const QColor Edge(255, 255, 255, 38);
} // namespace

// retranslate() runs only on a later language change, not from here, so a subclass has to set its
// first texts itself.
HudWindow::HudWindow(Settings &settings, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_settings(settings)
{
    setAttribute(Qt::WA_TranslucentBackground); // the rounded corners only

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("hudTitle"));
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents); // the strip drags
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("hudClose"));
    m_close->setText(QStringLiteral("✕"));
    m_close->setCursor(Qt::PointingHandCursor);
    // Without focus the button stays out of the Tab order, and a click on it leaves the keyboard
    // with the control in use.
    m_close->setFocusPolicy(Qt::NoFocus);
    connect(m_close, &QToolButton::clicked, this, &QWidget::close);
    connect(&m_settings, &Settings::changed, this, [this](Setting key) {
        if (key == Setting::Language)
            retranslate();
    });
}

void HudWindow::setCaption(const QString &text)
{
    m_title->setText(text);
    setWindowTitle(text);
}

// Uses the window's present size, so size it first. A 310x150 window in a work area of 1920x1040
// at 0,0 has the centre 959,519 and lands at 804,444. With no screen at all the window stays where
// it is.
void centerOnScreenUnderPointer(QWidget *window)
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

void HudWindow::centerOnScreen()
{
    centerOnScreenUnderPointer(this);
}

void HudWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HudWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // At a width of 310 the label spans 16 to 270 and the 24-pixel button starts at 274, so the
    // two never overlap.
    m_title->setGeometry(16, 0, width() - 16 - TitleHeight - 8, TitleHeight);
    m_close->setGeometry(width() - TitleHeight - 4, 4, TitleHeight - 8, TitleHeight - 8);
}

void HudWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    // The half-pixel inset puts the one-pixel outline on pixel centres; on the bare rectangle its
    // outer half would be cut off.
    panel.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius, CornerRadius);
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, PanelTop);
    fill.setColorAt(1, PanelBottom);
    p.fillPath(panel, fill);
    p.setPen(QPen(Edge, 1));
    p.drawPath(panel);
    // A thin accent under the title strip.
    QLinearGradient accent(16, 0, width() - 16, 0);
    accent.setColorAt(0, hudAccentWithAlpha(0));
    accent.setColorAt(0.5, hudAccentWithAlpha(150));
    accent.setColorAt(1, hudAccentWithAlpha(0));
    p.fillRect(QRectF(16, TitleHeight - 1, width() - 32, 1), accent);
}

void HudWindow::mousePressEvent(QMouseEvent *event)
{
    // When the system move starts, m_dragging stays false and mouseMoveEvent leaves the position
    // alone. The offset is kept for the fallback: a window at 100,100 pressed at 150,110 stores
    // 50,10, so a pointer at 170,130 moves it to 120,120.
    if (event->button() == Qt::LeftButton && event->position().y() < TitleHeight) {
        // Let the window manager move it where it can (smooth, snaps to edges).
        if (windowHandle() && windowHandle()->startSystemMove())
            return;
        m_dragging = true;
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    QWidget::mousePressEvent(event);
}

void HudWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        move(event->globalPosition().toPoint() - m_dragOffset);
    QWidget::mouseMoveEvent(event);
}

void HudWindow::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}
