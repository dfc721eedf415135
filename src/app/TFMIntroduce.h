#pragma once
// TFMIntroduce: the one-time introduction before the first division on this machine. A
// borderless, always-on-top window of 700 by 450 pixels centred on the desktop, filled with
// a picture, with "请您目光稍稍停留" and a line of dots growing once a second; it closes
// itself on the tick after the tenth.

#include <QDialog>
#include <QTimer>

class QLabel;

namespace fb::app {

class TFMIntroduce : public QDialog {
    Q_OBJECT
public:
    // The name of the picture among the program's read-only files (ProgramFiles::file).
    static QString PictureFileName();

    explicit TFMIntroduce(const QString &picturePath, QWidget *parent = nullptr);
    // The platform default is one second; tests shorten it.
    void SetTickInterval(int ms) { m_timer.setInterval(ms); }
    QString DotsText() const;
    int Ticks() const { return m_ticks; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void tick();

    QPixmap m_picture;
    QLabel *m_label1;
    QLabel *m_label2;
    QTimer m_timer;
    int m_ticks = 0;
};

} // namespace fb::app
