#pragma once
// 公开分班: the screen the operator puts on the projector. Large type; from top to bottom the
// task, its fingerprint (short and full), the numbers as the supervisors draw them (or drawn
// by the system's random source), one 开始分班 button and the division's progress; then each
// class's count and balance figures, how many aims are met and the result fingerprint; and
// the papers — 名单公示, the class lists, the record — each printed through the system's
// print dialog, the record also saved as JSON with its PDF beside it. Once divided, the
// 班主任 draw: a second set of numbers, the teacher list (one 班主任 or team per row) and
// how many parent representatives each class draws; its matching joins the record.
//
// The division runs off the UI thread (the screen keeps repainting and its progress bar
// moves); it divides through runPublicDivision, so the command line's `quenorfb verify`
// finds the same result. The screen does not own the task.

#include "publicdivision/DivisionRecord.h"

#include <QDialog>
#include <QJsonObject>

#include <functional>

class QLabel;
class QLineEdit;
class QPrinter;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace fb {
class TInst;
}

namespace fb::print {
class PrintDocument;
}

namespace fb::app {

class PublicDivisionScreen : public QDialog {
    Q_OBJECT
public:
    PublicDivisionScreen(TInst *inst, QString programVersion, QWidget *parent = nullptr);
    ~PublicDivisionScreen() override;

    // Tests answer the print dialog: the hook gets the printer the dialog would have set up
    // and returns whether to print (false = Cancel). An empty function shows the dialog again.
    using PrintHook = std::function<bool(QPrinter &)>;
    static void setPrintHook(PrintHook hook);

    // Reads the numbers typed so far and divides; false when nothing was divided (the
    // operator has been told why).
    bool startDivision();
    const QJsonObject &record() const { return m_record; }

Q_SIGNALS:
    // The task's earlier division was cleared before the public one.
    void undivided();
    // The task is divided by the public draw.
    void divided();

private:
    void drawBySystem();
    void onDrawEdited();
    void showResult();
    void printPaper(const print::PrintDocument &paper, const QString &title);
    void saveRecord();
    void drawTeachers();

    TInst *m_inst;
    QString m_version;
    publicdivision::TaskFingerprint m_fingerprint;
    publicdivision::DrawNumbers m_systemDraw;
    QByteArray m_result;
    QJsonObject m_record;

    QLabel *m_lbFingerprint = nullptr;
    QLabel *m_lbFingerprintFull = nullptr;
    QLineEdit *m_edDraw = nullptr;
    QLabel *m_lbDraw = nullptr;
    QPushButton *m_btnSystemDraw = nullptr;
    QPushButton *m_btnStart = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_lbProgress = nullptr;
    QTableWidget *m_classes = nullptr;
    QLabel *m_lbAims = nullptr;
    QLabel *m_lbResult = nullptr;
    QPushButton *m_btnPrintLists = nullptr;
    QPushButton *m_btnPrintRecord = nullptr;
    QPushButton *m_btnSaveRecord = nullptr;
    QLineEdit *m_edTeacherDraw = nullptr;
    QSpinBox *m_spRepresentatives = nullptr;
    QPushButton *m_btnTeacherDraw = nullptr;
    QTableWidget *m_teachers = nullptr;
};

} // namespace fb::app
