/*
 * Wraps a web engine view in a separate window that stays on top, with its own tool bar and status
 * line. The caller creates it and passes an address to navigate; from then on the buttons act on
 * the view, and hovered links are shown in the status bar.
 */
#include "sms/uWeb.h"
#include "sms/FormSize.h"
#include "common/widgets/CentreOnScreen.h"
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>

TFrmWeb::TFrmWeb(QWidget *owner) : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmWeb"));
    // Closing deletes the object, so it must be created with new and no plain pointer to it used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("다리크 문자"));
    buildLayout();
    resize(1115, 616);
    CentreOnScreen(*this);

    // Comes after the default size and position are set, and Loaded comes after the two names,
    // which it needs in place to find the window's entry.
    FormSize = new TFormSize(this);
    FormSize->SaveName = QStringLiteral("vesksend.ini");
    FormSize->SaveKey = QStringLiteral("FrmWeb");
    FormSize->Loaded();
}

void TFrmWeb::buildLayout()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *tools = new QWidget(this);
    tools->setFixedHeight(40);
    auto *tl = new QHBoxLayout(tools);
    const auto button = [&](const QString &text) {
        auto *b = new QToolButton(tools);
        b->setText(text);
        b->setAutoRaise(true);
        return b;
    };
    btnPre = button(QStringLiteral("이전"));
    btnStop = button(QStringLiteral("중지"));
    btnNext = button(QStringLiteral("다음"));
    btnRegresh = button(QStringLiteral("새로고침"));
    btnQuit = button(QStringLiteral("닫기"));
    for (QToolButton *b : {btnPre, btnStop, btnNext, btnRegresh})
        tl->addWidget(b);
    // The stretch pushes the close button to the right edge, away from the navigation buttons.
    tl->addStretch(1);
    tl->addWidget(btnQuit);
    root->addWidget(tools);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    root->addWidget(line);

    WebBrowser = new QWebEngineView(this);
    root->addWidget(WebBrowser, 1);
    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(false);
    root->addWidget(StatusBar);

    connect(btnPre, &QToolButton::clicked, this, &TFrmWeb::btnPreClick);
    connect(btnNext, &QToolButton::clicked, this, &TFrmWeb::btnNextClick);
    connect(btnStop, &QToolButton::clicked, this, &TFrmWeb::btnStopClick);
    connect(btnRegresh, &QToolButton::clicked, this, &TFrmWeb::btnRegreshClick);
    connect(btnQuit, &QToolButton::clicked, this, &TFrmWeb::btnQuitClick);
    // The engine's status text is the address under the mouse.
    connect(WebBrowser->page(), &QWebEnginePage::linkHovered, this, &TFrmWeb::WebBrowserStatusTextChange);
}

// Loading goes on in the background; the call returns at once.
void TFrmWeb::navigate(const QUrl &url) { WebBrowser->load(url); }

// Without a page to go to the engine simply does nothing.
void TFrmWeb::btnPreClick() { WebBrowser->back(); }
void TFrmWeb::btnNextClick() { WebBrowser->forward(); }
void TFrmWeb::btnStopClick() { WebBrowser->stop(); }
void TFrmWeb::btnRegreshClick() { WebBrowser->reload(); }
// Also ends the object's life, through the delete-on-close attribute.
void TFrmWeb::btnQuitClick() { close(); }
// The text is empty when the mouse leaves a link, which clears the bar.
void TFrmWeb::WebBrowserStatusTextChange(const QString &text) { StatusBar->showMessage(text); }
