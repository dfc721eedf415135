#pragma once
// TFMDoing: the busy window shown while the new program downloads. 338 x 90 pixels, always
// on top, centred on the screen, no window buttons; a blinking bold title, a blue note and
// the download's progress. Application-modal, so nothing else can be done meanwhile.

#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace fb::update {

class TFMDoing : public QWidget {
    Q_OBJECT
public:
    explicit TFMDoing(QWidget *parent = nullptr);

    // `total` parts of which `completed` are done; total 0 shows a busy bar.
    void setProgress(int completed, int total);

    QString titleText() const;
    QString noteText() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void blink();

    QLabel *m_title;
    QLabel *m_note;
    QProgressBar *m_bar;
    QTimer m_blinkTimer;
    bool m_titleShown = true;
};

} // namespace fb::update
