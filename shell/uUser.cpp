#include "shell/uUser.h"
#include "common/Dialogs.h"
#include "common/KorFont.h"
#include "data/widgets/DbControls.h"
#include "data/DbError.h"
#include "data/UserAction.h"
#include "data/uDm.h"
#include "masterdata/EntryKeys.h"
#include "shell/SingleRowEdit.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmUser::TFrmUser(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmUser"));
    setWindowTitle(QStringLiteral("사용자 정보"));
    setFont(KorFont::gulim(9));
    Table *user = Dm->DbUser;
    m_opened = EditSingleRow(user);

    auto *keys = new EntryKeys(this);
    auto edit = [&](const char *field) {
        auto *e = new DbEdit(this);
        e->setObjectName(QStringLiteral("ed") + QLatin1String(field));
        e->setField(user, QLatin1String(field));
        keys->add(e);
        return e;
    };
    edSangho = edit("Sangho");
    edSaNo = edit("SaNo");
    edUptae = edit("Uptae");
    edJongmok = edit("Jongmok");
    edName = edit("Name");
    edTel = edit("Tel");
    edFax = edit("Fax");
    edPost = edit("Post");
    edJuso1 = edit("Juso1");
    edJuso2 = edit("Juso2");
    // The name and the address lines show their 40 bytes (20 Hangul syllables) whole.
    for (DbEdit *e : {edSangho, edJuso1, edJuso2})
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(20, QChar(0xAC00))) + 12);

    auto *grid = new QGridLayout;
    const std::pair<const char *, DbEdit *> rows[] = {{"상  호", edSangho}, {"등록번호", edSaNo}, {"업  태", edUptae},
                                                      {"종  목", edJongmok}, {"대  표", edName},  {"전  화", edTel},
                                                      {"팩  스", edFax}};
    int r = 0;
    for (const auto &[caption, box] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), r, 0);
        grid->addWidget(box, r++, 1, 1, 2);
    }
    grid->addWidget(new QLabel(QStringLiteral("주  소"), this), r, 0);
    grid->addWidget(edPost, r++, 1);
    grid->addWidget(edJuso1, r++, 1, 1, 2);
    grid->addWidget(edJuso2, r++, 1, 1, 2);
    grid->setColumnStretch(2, 1);

    QBoxLayout *buttons = SingleRowButtons(this, btnOk, btnCancel);
    auto *root = new QVBoxLayout(this);
    root->addLayout(grid);
    root->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, &TFrmUser::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmUser::btnCancelClick);
}

void TFrmUser::btnOkClick()
{
    Table *user = Dm->DbUser;
    try {
        RunUserAction(Dm->Database, {user}, [this, user] {
            if (user->editing())
                PostSingleRow(user, m_opened);
        });
        user->refresh();
        user->first();
    } catch (const DbError &e) {
        ShowDbError(QStringLiteral("사용자 정보를 저장하지 못했습니다."), e);
        return;
    }
    accept();
}

void TFrmUser::btnCancelClick() { reject(); }

void TFrmUser::reject()
{
    Table *user = Dm->DbUser;
    if (user->editing())
        user->cancel();
    QDialog::reject();
}
