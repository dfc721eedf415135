#pragma once
// What a school does after the division, from the open task: the parents' look-up page, the
// message list for families, and late arrivals joining the classes (补录新生). The three
// commands go at the end of the 打开任务 menu.
//
// 补录新生 places the newcomers off the UI thread behind the progress window (取消 keeps
// the best placement met, as 自动分班 does). In public (公开补录) it does what `quenorfb add
// … --draw … --record` does: the stored task (saved first), the newcomers' own draw, their
// fingerprint, and the record with its paper and the class lists after the newcomers, so
// `quenorfb verify` checks a record made in the window.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace fb {
class TInst;
}

namespace fb::app {

class TFormMain;

void installFollowUpCommands(TFormMain &mainForm);

// The choices behind a look-up page or a message list: the identifying column (page) or the
// phone column (messages), the title or the message template, the teacher list.
class FamilyNoticeDialog final : public QDialog {
    Q_OBJECT
public:
    enum class Kind { LookupPage, Messages };
    FamilyNoticeDialog(const TInst &inst, Kind kind, QWidget *parent);

    QComboBox *ColumnBox() const { return m_column; }
    QSpinBox *DigitsBox() const { return m_digits; }        // page only
    QLineEdit *TitleEdit() const { return m_title; }        // page only
    QPlainTextEdit *TemplateEdit() const { return m_template; }  // messages only
    QLineEdit *TeachersEdit() const { return m_teachers; }

private:
    QComboBox *m_column = nullptr;
    QSpinBox *m_digits = nullptr;
    QLineEdit *m_title = nullptr;
    QPlainTextEdit *m_template = nullptr;
    QLineEdit *m_teachers = nullptr;
};

// How the newcomers join: plainly, or in public with the numbers drawn on the spot (or by the
// system) and the record's file. Public is ticked for a task divided in public in this
// session; the operator may tick it for any task (the store does not tell). OK is refused
// while the public form lacks valid numbers or a record file.
class LateArrivalDialog final : public QDialog {
    Q_OBJECT
public:
    LateArrivalDialog(const TInst &inst, bool publicTask, QWidget *parent);

    QCheckBox *PublicBox() const { return m_public; }
    QLineEdit *DrawEdit() const { return m_draw; }
    QLineEdit *RecordEdit() const { return m_record; }
    // Whether the numbers are the ones 系统抽号 put there (typing over them makes them the
    // supervisors' own).
    bool DrawnBySystem() const;

    void done(int result) override;

private:
    void onDrawEdited();
    void updateEnabled();

    QCheckBox *m_public = nullptr;
    QLineEdit *m_draw = nullptr;
    QLabel *m_lbDraw = nullptr;
    QLineEdit *m_record = nullptr;
    QString m_systemNumbers;
};

} // namespace fb::app
