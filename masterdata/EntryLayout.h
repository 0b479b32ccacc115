#pragma once

class QLayout;
class QPushButton;
class QWidget;

// The layout of the desk's entry dialogs: the fields at the top, then space, then "적용" and
// "취소" at the bottom right.
void LayOutEntryDialog(QWidget *dialog, QLayout *fields, QPushButton *ok, QPushButton *cancel);
