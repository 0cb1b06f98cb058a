// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The look of the program's own windows: a dark, rounded, frameless panel
// with a title strip that drags the window and carries its own close button.
// Children are placed on content() in the window's own coordinates.
#include <QLabel>
#include <QPoint>
#include <QToolButton>
#include <QWidget>

class Settings;

// Centres a window in the work area of the screen under the mouse (or the
// primary one).
void centerOnScreenUnderPointer(QWidget *window);

class HudWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int TitleHeight = 32;

    // settings outlives the window: its language changes retranslate it.
    explicit HudWindow(Settings &settings, QWidget *parent = nullptr);

    // The caption in the title strip and the window title.
    void setCaption(const QString &text);
    QString caption() const { return m_title->text(); }
    // Where controls go; positions are relative to the window's top-left corner.
    QWidget *content() const { return const_cast<HudWindow *>(this); }
    QToolButton *closeButton() const { return m_close; }
    // Centres the window on the screen under the mouse (or the primary one).
    void centerOnScreen();

protected:
    // Puts the window's texts into the language just chosen; windows with
    // texts override it (the window stays open and keeps what the user set).
    virtual void retranslate() { }
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Escape leaves the window as its close button does.
    void keyPressEvent(QKeyEvent *event) override;

    // The program's settings, which the windows show and change.
    Settings &m_settings;

private:
    QLabel *m_title;
    QToolButton *m_close;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
