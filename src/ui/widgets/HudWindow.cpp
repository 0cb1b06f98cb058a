// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/HudWindow.h"

#include "core/art/HudPalette.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWindow>

namespace {
constexpr qreal CornerRadius = 10;
const QColor PanelTop(36, 40, 58, 246);
const QColor PanelBottom(20, 22, 34, 246);
const QColor Edge(255, 255, 255, 38);
} // namespace

HudWindow::HudWindow(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(styleSheetText());

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("hudTitle"));
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents); // the strip drags
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("hudClose"));
    m_close->setText(QStringLiteral("✕"));
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setFocusPolicy(Qt::NoFocus);
    connect(m_close, &QToolButton::clicked, this, &QWidget::close);
}

void HudWindow::setCaption(const QString &text)
{
    m_title->setText(text);
    setWindowTitle(text);
}

void CenterOnScreenUnderPointer(QWidget *window)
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
    CenterOnScreenUnderPointer(this);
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
    m_title->setGeometry(16, 0, width() - 16 - TitleHeight - 8, TitleHeight);
    m_close->setGeometry(width() - TitleHeight - 4, 4, TitleHeight - 8, TitleHeight - 8);
}

void HudWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius, CornerRadius);
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, PanelTop);
    fill.setColorAt(1, PanelBottom);
    p.fillPath(panel, fill);
    p.setPen(QPen(Edge, 1));
    p.drawPath(panel);
    // A thin accent under the title strip.
    QLinearGradient accent(16, 0, width() - 16, 0);
    accent.setColorAt(0, HudAccentWithAlpha(0));
    accent.setColorAt(0.5, HudAccentWithAlpha(150));
    accent.setColorAt(1, HudAccentWithAlpha(0));
    p.fillRect(QRectF(16, TitleHeight - 1, width() - 32, 1), accent);
}

void HudWindow::mousePressEvent(QMouseEvent *event)
{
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

QString HudWindow::styleSheetText()
{
    return WithHudAccent(QStringLiteral(R"(
QWidget { color: #dfe6f5; font-size: 10pt; }
QLabel#hudTitle { font-weight: bold; color: #f2f5ff; }
QToolButton#hudClose { border: none; border-radius: 12px; color: #aab4cc; font-size: 11pt; background: transparent; }
QToolButton#hudClose:hover { background: #d9435a; color: white; }
QCheckBox, QRadioButton { spacing: 8px; background: transparent; }
QCheckBox::indicator { width: 15px; height: 15px; border: 1px solid #5b6785; border-radius: 3px; background: #1a1e2c; }
QCheckBox::indicator:checked { background: @accent; border-color: @accent; }
QComboBox, QSpinBox, QDoubleSpinBox, QLineEdit { background: #1a1e2c; border: 1px solid #3a4360; border-radius: 4px; padding: 1px 6px; selection-background-color: #2a7fb0; }
QComboBox:hover, QSpinBox:hover, QDoubleSpinBox:hover { border-color: @accent; }
QComboBox QAbstractItemView { background: #1d2131; border: 1px solid #3a4360; selection-background-color: #2a7fb0; outline: none; }
QPushButton { background: #2a3250; border: 1px solid #3e4a70; border-radius: 5px; padding: 4px 14px; }
QPushButton:hover { background: #34406a; border-color: @accent; }
QPushButton:pressed { background: #1f2640; }
QTabWidget::pane { border: 1px solid #323a55; border-radius: 6px; top: -1px; background: rgba(255,255,255,6); }
QTabBar::tab { background: transparent; border: none; padding: 6px 14px; color: #9aa5c2; }
QTabBar::tab:selected { color: #ffffff; border-bottom: 2px solid @accent; }
QSlider::groove:horizontal { height: 4px; background: #323a55; border-radius: 2px; }
QSlider::sub-page:horizontal { background: @accent; border-radius: 2px; }
QSlider::handle:horizontal { width: 14px; margin: -6px 0; border-radius: 7px; background: #e8eeff; }
QScrollBar:vertical { width: 10px; background: transparent; }
QScrollBar::handle:vertical { background: #3a4360; border-radius: 5px; min-height: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0; }
QListView, QListWidget { background: transparent; border: none; }
QMenu { background: #1d2131; border: 1px solid #3a4360; }
QMenu::item:selected { background: #2a7fb0; }
)"));
}
