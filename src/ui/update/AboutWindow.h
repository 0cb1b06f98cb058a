// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Product logo, name, version and the home page link. Its texts are fixed
// when it opens; every About command opens another one.
#include "ui/widgets/HudWindow.h"

#include <QLabel>
#include <QUrl>

#include <functional>

class AboutWindow final : public HudWindow {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 391;
    static constexpr int ClientHeight = 452;
    static constexpr int LogoSize = 141;

    using UrlOpener = std::function<void(const QUrl &url)>;
    // opener shows a page; the desktop's browser when unset.
    explicit AboutWindow(Settings &settings, UrlOpener opener = {}, QWidget *parent = nullptr);

    QLabel *logoLabel = nullptr;
    QLabel *nameLabel = nullptr;
    QLabel *versionLabel = nullptr;
    QLabel *homeLabel = nullptr;

    void openHomePage();

protected:
    void retranslate() override { fillTexts(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void fillTexts();

    UrlOpener m_opener;
};
