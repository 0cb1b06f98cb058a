// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/update/UpdateWindow.h"

#include "core/art/HudPalette.h"
#include "foundation/Translation.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
constexpr int IndicatorLines = 12;
// Twelve steps of 80 ms make one turn in 960 ms.
constexpr int IndicatorStepMs = 80;
} // namespace

// The timer is only set up here; showEvent starts it and hideEvent stops it. m_step survives
// hiding, so the animation resumes where it stopped.
BusyIndicator::BusyIndicator(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents); // a click goes to the window
    m_timer.setInterval(IndicatorStepMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % IndicatorLines;
        update();
    });
}

void BusyIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void BusyIndicator::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer.stop(); // nothing to animate for nobody
}

void BusyIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    const qreal inner = side * 0.22;
    // For a side of 50 the lines run from 11 to 23 units; half the 3.5 wide pen adds 1.75 at the
    // round cap, which still fits within the 25 available.
    const qreal outer = side * 0.46;
    for (int i = 0; i < IndicatorLines; ++i) {
        // The newest line brightest, the ones behind it fading out.
        const int age = (m_step - i + IndicatorLines) % IndicatorLines;
        const int alpha = 255 - age * 200 / IndicatorLines;
        p.setPen(QPen(hudAccentWithAlpha(alpha), side * 0.07, Qt::SolidLine, Qt::RoundCap));
        const qreal angle = 2 * M_PI * i / IndicatorLines - M_PI / 2;
        const QPointF dir(std::cos(angle), std::sin(angle));
        p.drawLine(dir * inner, dir * outer);
    }
}

UpdateWindow::UpdateWindow(Settings &settings, QWidget *parent) : HudWindow(settings, parent)
{
    setObjectName(QStringLiteral("UpdateWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(ClientWidth, ClientHeight);
    closeButton()->hide(); // a click anywhere below the title closes it

    busyIndicator = new BusyIndicator(content());
    busyIndicator->setObjectName(QStringLiteral("busyIndicator"));
    busyIndicator->setGeometry(129, 39, 50, 50);
    checkingLabel = new QLabel(content());
    checkingLabel->setObjectName(QStringLiteral("checkingLabel"));
    checkingLabel->setGeometry(22, 89, 265, 33);
    checkingLabel->setAlignment(Qt::AlignCenter);
    checkingLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Needs checkingLabel to exist already, as it sets its text.
    retranslate();
    centerOnScreen();
}

void UpdateWindow::retranslate()
{
    setCaption(translate(QStringLiteral("Check Update")));
    // The dots are added after translation, so a translated text must not bring its own.
    checkingLabel->setText(translate(QStringLiteral("Checking update"), LangSection)
                           + QStringLiteral("..."));
}

// A left press at or below TitleHeight arms the close and is kept from HudWindow. Each press sets
// the flag anew, so a right press in between disarms it.
void UpdateWindow::mousePressEvent(QMouseEvent *event)
{
    // The title strip still drags the window.
    m_closeOnRelease = event->button() == Qt::LeftButton && event->position().y() >= TitleHeight;
    if (!m_closeOnRelease)
        HudWindow::mousePressEvent(event);
}

void UpdateWindow::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the window cancels the close; the title strip counts as inside here, as
    // only the press had to be below it.
    if (m_closeOnRelease && rect().contains(event->position().toPoint())) {
        m_closeOnRelease = false;
        close();
        return;
    }
    m_closeOnRelease = false;
    HudWindow::mouseReleaseEvent(event);
}
