// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/update/AboutWindow.h"

#include "core/art/HudPalette.h"
#include "core/art/ProductArt.h"
#include "core/update/UpdateCheck.h"
#include "core/update/VersionNumber.h"
#include "foundation/Product.h"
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
const QString LinkStyle
    = withHudAccent(QStringLiteral("QLabel { font-size: 12pt; color: @accent; }"
                                   "QLabel:hover { color: #8fe0ff; text-decoration: underline; }"));

QLabel *createLabel(QWidget *parent, const char *name, QRect geometry, const QString &designText,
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

QPixmap logoPixmap(QWidget *window)
{
    // Drawn at the screen's pixel density so it stays sharp.
    const qreal ratio = window->devicePixelRatioF();
    QPixmap logo = QPixmap::fromImage(drawProductLogo(qRound(AboutWindow::LogoSize * ratio)));
    logo.setDevicePixelRatio(ratio);
    return logo;
}

} // namespace

AboutWindow::AboutWindow(Settings &settings, UrlOpener opener, QWidget *parent)
    : HudWindow(settings, parent), m_opener(std::move(opener))
{
    setObjectName(QStringLiteral("AboutWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(ClientWidth, ClientHeight);
    createControls();
    fillTexts();
    centerOnScreen();
}

void AboutWindow::createControls()
{
    logoLabel = new QLabel(content());
    logoLabel->setObjectName(QStringLiteral("logoLabel"));
    logoLabel->setGeometry(28, 45, 330, 197);
    logoLabel->setAlignment(
        Qt::AlignCenter); // the logo is smaller than its box: shown whole, centred
    logoLabel->setPixmap(logoPixmap(this));
    nameLabel = createLabel(content(), "nameLabel", QRect(28, 245, 330, 64),
                            QStringLiteral("Sonalume"), NameStyle);
    versionLabel = createLabel(content(), "versionLabel", QRect(28, 291, 330, 33),
                               QStringLiteral("Ver 1.0"), VersionStyle);
    homeLabel = createLabel(content(), "homeLabel", QRect(28, 404, 330, 28), QString(), LinkStyle);
    homeLabel->setCursor(Qt::PointingHandCursor);
    homeLabel->installEventFilter(this);
}

void AboutWindow::fillTexts()
{
    setCaption(translate(QStringLiteral("About"), LangSection));
    nameLabel->setText(translate(ProductDisplayName, LangSection));
    versionLabel->setText(QStringLiteral("Ver ")
                          + getFileVersionText(QCoreApplication::applicationFilePath()));
    // The host follows the language, as the update check's does.
    // A page a user opens to read goes over https; the version file keeps its
    // own address (a test server answers plain http).
    QString home = homePageUrl(m_settings);
    if (home.startsWith(QLatin1String("http://")))
        home.replace(0, 4, QStringLiteral("https"));
    homeLabel->setText(home);
}

void AboutWindow::openHomePage()
{
    const QUrl url(homeLabel->text());
    if (!url.isValid())
        return;
    if (m_opener)
        m_opener(url);
    else
        QDesktopServices::openUrl(url); // a browser that fails to start is not reported
}

bool AboutWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == homeLabel && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton
            && homeLabel->rect().contains(mouse->position().toPoint())) {
            openHomePage();
            return true;
        }
    }
    return HudWindow::eventFilter(watched, event);
}
