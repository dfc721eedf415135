#pragma once
// What a school does after the division, from the open task: the parents' look-up page, the
// message list for families, and late arrivals joining the classes (补录新生). The three
// commands go at the end of the 打开任务 menu.

#include <QDialog>

class QComboBox;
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

} // namespace fb::app
