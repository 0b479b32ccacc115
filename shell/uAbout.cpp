#include "shell/uAbout.h"
#include "common/CommonUtils.h"
#include "common/KorFont.h"
#include "common/widgets/mUrlLabel.h"
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

TFrmAbout::TFrmAbout(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmAbout"));
    setWindowTitle(QStringLiteral("프로그램 정보"));
    setFont(KorFont::gulim(9));
    setFixedSize(420, 300);

    lbProgram = new QLabel(QStringLiteral("프로그램명 : 반토렐 (Vantorel)"), this);
    QFont big = lbProgram->font();
    big.setPointSize(12);
    big.setBold(true);
    lbProgram->setFont(big);
    auto *notice = new QLabel(QStringLiteral("이 프로그램은 저작권법의 보호를 받습니다.\n"
                                             "프로그램의 일부 또는 전부를 무단으로 복제하거나 배포할 수 없습니다.\n"
                                             "사용 중 문의는 아래 판매처로 연락하세요."),
                              this);
    notice->setWordWrap(true);

    dspSaler = new QLabel(this);
    dspSaler->setObjectName(QStringLiteral("dspSaler"));
    dspSalerTel = new QLabel(this);
    dspSalerTel->setObjectName(QStringLiteral("dspSalerTel"));
    DspSalerUrl = new TmUrlLabel(this);
    DspSalerUrl->setObjectName(QStringLiteral("DspSalerUrl"));
    DspSalerEmail = new TmUrlLabel(this);
    DspSalerEmail->setObjectName(QStringLiteral("DspSalerEmail"));

    auto *grid = new QGridLayout;
    const std::pair<const char *, QLabel *> rows[] = {
        {"판 매 자  :", dspSaler}, {"전화번호 :", dspSalerTel}, {"홈페이지 :", DspSalerUrl}, {"이 메 일  :", DspSalerEmail}};
    int r = 0;
    for (const auto &[caption, value] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), r, 0);
        grid->addWidget(value, r++, 1);
    }
    grid->setColumnStretch(1, 1);
    auto *root = new QVBoxLayout(this);
    root->addWidget(lbProgram);
    root->addWidget(notice);
    root->addStretch();
    root->addLayout(grid);
}

void TFrmAbout::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TFrmAbout::FormActivate()
{
    dspSaler->setText(SalerInfo.FSangho);
    dspSalerTel->setText(SalerInfo.FTel);
    DspSalerUrl->setText(SalerInfo.FHomepage);
    DspSalerUrl->setURL(SalerInfo.FHomepage);
    DspSalerEmail->setText(SalerInfo.FEmail);
    DspSalerEmail->setURL(QStringLiteral("Mailto:") + SalerInfo.FEmail);
}

void TFrmAbout::paintEvent(QPaintEvent *)
{
    // The background picture fills the window.
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(236, 242, 250));
    g.setColorAt(1, QColor(200, 215, 235));
    p.fillRect(rect(), g);
}
