#pragma once

class QHBoxLayout;
class QPushButton;
class QWidget;

// The desk's "적용" and "취소" buttons, made on parent, at the right-hand end of the returned row.
// Which button is the default, object names and what the buttons do stay with the dialog.
QHBoxLayout *OkCancelRow(QWidget *parent, QPushButton *&ok, QPushButton *&cancel);

// A button that is no default of its dialog still answers Enter (or Return) while it has the
// focus, as it answers Space: the desk's dialogs move on with Enter, and a focused button is the
// next step.
void pressOnEnter(QPushButton *button);
