#pragma once
class QLabel;
class QPlainTextEdit;

// Both send windows' message box: keeps it to 1000 characters and shows its length in bytes of
// the Korean code page as "n/1000". Returns that length.
int UpdateMessageCounter(QPlainTextEdit *box, QLabel *counter);
