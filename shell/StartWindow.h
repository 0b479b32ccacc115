#pragma once
#include <QMainWindow>

// The window the program opens once the data is ready.
class StartWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit StartWindow(QWidget *parent = nullptr);

public slots:
    void bringToFront(); // restores a minimised window, else raises it
    void openDataRebuild();
};
