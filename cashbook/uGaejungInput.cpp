#include "cashbook/uGaejungInput.h"
#include "common/widgets/OkCancelRow.h"
#include "masterdata/EntryLayout.h"
#include "data/widgets/DbControls.h"
#include "data/uDm.h"
#include "masterdata/DbReadOnlyEdit.h"
#include "masterdata/EntryKeys.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmGaejungInput::TFrmGaejungInput(QWidget *parent) : TMasterEntryDialog(parent)
{
    setObjectName(QStringLiteral("FrmGaejungInput"));
    setWindowTitle(QStringLiteral("계정 [등록/수정]"));
    Table *g = Dm->DbGaejung;
    edtCode = new DbReadOnlyEdit(this);
    edtCode->setField(g, QStringLiteral("GaejungCode"));
    edtCode->setFocusPolicy(Qt::NoFocus);
    edtName = new DbEdit(this);
    edtName->setField(g, QStringLiteral("GaejungName"));
    cmbKind = new DbComboBox(this);
    cmbKind->setEditable(true); // another word may be typed; only these two steer the entry dialogs
    cmbKind->addItems({QStringLiteral("수입"), QStringLiteral("지출")});
    cmbKind->setField(g, QStringLiteral("InorOut"));
    createButtons();

    auto *form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("계정코드"), this), 0, 0);
    form->addWidget(edtCode, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("계정내용"), this), 1, 0);
    form->addWidget(edtName, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("계정구분"), this), 2, 0);
    form->addWidget(cmbKind, 2, 1);
    LayOutEntryDialog(this, form, btnOk, btnCancel);

    m_keys->add(edtName, EntryKeys::All);
    m_keys->add(cmbKind, EntryKeys::EnterNext);
    if (cmbKind->lineEdit())
        m_keys->add(cmbKind->lineEdit(), EntryKeys::EnterNext);
    for (QPushButton *b : {btnOk, btnCancel}) {
        b->setAutoDefault(false);
        pressOnEnter(b);
    }
    resize(320, 160);
}
