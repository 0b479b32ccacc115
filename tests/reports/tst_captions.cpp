// Every kind of box and dialog shows its caption whole in the title bar, however short its
// text: message boxes, the one-line prompt, and dialogs shown through the desk's modal call.
#include "TestSupport.h"
#include "common/Dialogs.h"
#include "reports/uFillter.h"
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QTest>

namespace {

// What the title bar of a window needs at least: the caption in a bold face and the close,
// maximise and minimise buttons, and the window's icon.
int titleBarNeeds(const QWidget *w)
{
    QFont bold = w->font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(w->windowTitle()) + 4 * 20;
}

} // namespace

class TestCaptions : public QObject
{
    Q_OBJECT

private slots:
    void captionShowsWhole_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        for (const char *c : {"진행 중단", "전송 실패", "전송 중단", "반토렐", "메세지전송모듈", "알림", "DLL 오류",
                              "메세지 길이 오류", "파일 크기 오류", "이미지 크기 오류", "서버 연결 오류",
                              "소켓 해제 오류", "전송 함수 오류", "소켓 오류"})
            QTest::addRow("message %s", c) << "message" << QString::fromUtf8(c);
        for (const char *c : {"미방문기간을 입력하세요", "지역번호 확인", "신규고객등록", "상품찾기", "우편번호 찾기", "암호입력"})
            QTest::addRow("prompt %s", c) << "prompt" << QString::fromUtf8(c);
        for (const char *c : {"매출금액", "회원번호", "나이"})
            QTest::addRow("condition %s", c) << "condition" << QString::fromUtf8(c);
    }
    void captionShowsWhole()
    {
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        Dlg::setService(nullptr);  // the boxes as shown
        Dlg::setModalHook(nullptr);
        QString shownCaption;
        int width = 0, needs = 0;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w || !w->isVisible())
                return;
            shownCaption = w->windowTitle();
            width = w->frameGeometry().width();
            needs = titleBarNeeds(w);
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
        });
        poll.start();
        if (kind == QLatin1String("message")) {
            Dlg::messageBox(QStringLiteral("실패"), caption, Dlg::Ok, Dlg::Type::Error);
        } else if (kind == QLatin1String("prompt")) {
            QString value;
            Dlg::inputQuery(caption, QStringLiteral("입력"), value);
        } else {
            TFrmFillter dlg(nullptr, caption);
            caption = dlg.windowTitle();
            Dlg::execModal(&dlg);
        }
        poll.stop();
        QCOMPARE(shownCaption, caption);
        QVERIFY2(width >= needs, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needs)));
    }
};

QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
