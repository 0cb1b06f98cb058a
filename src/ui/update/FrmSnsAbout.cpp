// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/update/FrmSnsAbout.h"

#include "core/art/HudPalette.h"
#include "core/art/ProductArt.h"
#include "core/update/UpdateCheck.h"
#include "core/update/VersionNumber.h"
#include "foundation/Globals.h"
#include "foundation/Translation.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QPixmap>

namespace {

// Each label carries its own rules: a window's sheet that replaces the HUD
// sheet after construction is not taken up.
const QString NameStyle = QStringLiteral("font-size: 24pt; font-weight: bold; color: #f2f5ff;");
const QString VersionStyle = QStringLiteral("font-size: 12pt; color: #9aa5c2;");
// Built once, during static initialization, so the accent colour is the one WithHudAccent gives at
// that moment.
const QString LinkStyle
    = WithHudAccent(QStringLiteral("QLabel { font-size: 12pt; color: @accent; }"
                                   "QLabel:hover { color: #8fe0ff; text-decoration: underline; }"));

// The label belongs to parent. designText is only a placeholder that FormCreate overwrites, and
// plain text format keeps markup in a translation or address from being interpreted.
QLabel *CreateLabel(QWidget *parent, const char *name, QRect geometry, const QString &designText,
                    const QString &style)
{
    auto *label = new QLabel(designText, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    return label;
}

QPixmap LogoPixmap(QWidget *window)
{
    // Drawn at the screen's pixel density so it stays sharp.
    const qreal ratio = window->devicePixelRatioF();
    // At a ratio of 2 this draws 282 pixels for a LogoSize of 141; at 1.5, 211.5 rounds to 212.
    QPixmap logo = QPixmap::fromImage(DrawProductLogo(qRound(TfrmSnsAbout::LogoSize * ratio)));
    // Without the ratio the 282 pixel logo would count as 282 units and be cut off by its 197 high
    // box.
    logo.setDevicePixelRatio(ratio);
    return logo;
}

} // namespace

// Closing deletes the window, so it must be created with new, and a pointer kept to it dangles
// afterwards. CreateControls has to run before FormCreate, which writes into the labels.
TfrmSnsAbout::TfrmSnsAbout(UrlOpener opener, QWidget *parent)
    : HudWindow(parent), m_opener(std::move(opener))
{
    setObjectName(QStringLiteral("frmSnsAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(ClientWidth, ClientHeight);
    CreateControls();
    FormCreate();
    centerOnScreen();
}

void TfrmSnsAbout::CreateControls()
{
    Image1 = new QLabel(content());
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(28, 45, 330, 197);
    Image1->setAlignment(Qt::AlignCenter); // the logo is smaller than its box: shown whole, centred
    Image1->setPixmap(LogoPixmap(this));
    lbName = CreateLabel(content(), "lbName", QRect(28, 245, 330, 64), QStringLiteral("Sonalume"),
                         NameStyle);
    // This box starts at 291 while the name's runs to 309; top alignment keeps the name's text in
    // the upper part of its own box.
    lbVer = CreateLabel(content(), "lbVer", QRect(28, 291, 330, 33), QStringLiteral("Ver 1.0"),
                        VersionStyle);
    lbHome = CreateLabel(content(), "lbHome", QRect(28, 404, 330, 28), QString(), LinkStyle);
    lbHome->setCursor(Qt::PointingHandCursor);
    // A plain text QLabel has no click signal, so eventFilter picks the click out of the label's
    // mouse events.
    lbHome->installEventFilter(this);
}

void TfrmSnsAbout::FormCreate()
{
    setCaption(Translate(QStringLiteral("About"), LangSection));
    lbName->setText(Translate(ProductDisplayName, LangSection));
    lbVer->setText(QStringLiteral("Ver ")
                   + GetFileVersionText(QCoreApplication::applicationFilePath()));
    // The host follows the language, as the update check's does.
    lbHome->setText(HomePageUrl());
}

// The label's text is the only store of the address: what is shown is what opens. An empty text
// gives an invalid QUrl, and the click then does nothing.
void TfrmSnsAbout::lbHomeClick()
{
    const QUrl url(lbHome->text());
    if (!url.isValid())
        return;
    if (m_opener)
        m_opener(url);
    else
        QDesktopServices::openUrl(url); // a browser that fails to start is not reported
}

bool TfrmSnsAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lbHome && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The position is in the label's own coordinates. A press dragged off the link still
        // delivers its release here, but outside the rectangle, so it opens nothing.
        if (mouse->button() == Qt::LeftButton
            && lbHome->rect().contains(mouse->position().toPoint())) {
            lbHomeClick();
            return true;
        }
    }
    return HudWindow::eventFilter(watched, event);
}
