#pragma once
// The task workspace: one TInstTab per open task in the main window's page control, holding
// its TFormInst, which has its own aspect tabs: "全体学生" (all students), one per class
// ("1班", "2班", …, their forms made when first shown), "各班录取情况统计" (the class
// statistics) and "分班评价" (the division report, made when first shown). The aspect forms hear when the task is divided or undivided, when two
// settled students are exchanged and when extreme-mark parameters change.
//
// None of these owns the task (the task manager does); each keeps a non-owning pointer.

#include "model/Enums.h"
#include "model/Forward.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QWidget>

class QLabel;
class QTabWidget;

namespace fb::app {

class TFormInst;
class TFormInstAspect;
class TFormInstRet;
class TFormInstStudents;
class TFormMain;

enum TInstAspectTabKind { iatkStudnets, iatkBan, iatkRet, iatkEval };

class TInstTab : public QWidget {
    Q_OBJECT
public:
    // Builds the task form at once, behind the progress window "正在创建任务...".
    TInstTab(TInst *inst, TFormMain *mainForm);
    ~TInstTab() override;

    TInst *Inst() const { return m_inst; }
    TFormInst *TheInstForm() const { return m_instForm; }

    // Saves the task to the store, one transaction. Called after every change the user would
    // not want to lose: creation, a division, an exchange, a settings dialog's 确定 or 应用.
    // A failure never stops the work in the tab: the first one is told in a message box,
    // the tab's caption says "（未保存）" until a later save succeeds.
    bool saveToStore();
    bool Unsaved() const { return m_unsaved; }
    // The task's brief with its creation time and classes (two tasks from one list differ
    // there), marked while its last change is not saved.
    QString Caption() const;
    // The task as named in questions: its brief with creation time and classes.
    QString Name() const;
    // When the task was created: the store's registration, or when the tab opened for a
    // task the store does not hold.
    QDateTime Created() const { return m_created; }
    // Shows the task's fingerprint under the task form: short form as text, full value beside
    // it and as tooltip. Asked for on creation, after every save (every change that decides
    // the division is saved) and when the tab is shown. The task's snapshot, taken here, says
    // whether it changed since the value shown; only then is the fingerprint computed again,
    // on a worker thread, "指纹 计算中…" showing meanwhile (never the value of before).
    void showFingerprint();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showCaption();
    void setFingerprintText(const QString &text, const QString &full);

    TInst *m_inst;
    TFormInst *m_instForm;
    TFormMain *m_mainForm;
    QLabel *m_lbFingerprint = nullptr;
    QLabel *m_lbFingerprintFull = nullptr;
    QByteArray m_fingerprinted;     // the snapshot whose fingerprint is shown or being computed
    int m_fingerprintRequest = 0;   // the latest computation; an older one's result is dropped
    bool m_unsaved = false;
    QDateTime m_created;
};

// Base of the three aspect forms: the notifications, doing nothing here.
class TFormInstAspect : public QWidget {
    Q_OBJECT
public:
    TFormInstAspect(TInst *inst, TFormInst *instForm, QWidget *parent);
    TInst *Inst() const { return m_inst; }
    TFormInst *InstForm() const { return m_instForm; }

    virtual void DoOfUnExecuted() {}
    virtual void DoOfExecuted() {}
    virtual void DoBeforeMexparasChange(TMSubject *, TMextremeKind) {}
    virtual void DoAfterMexparasChange(TMSubject *, TMextremeKind) {}
    virtual void DoAfter已决学生调班(TStudent *, TStudent *) {}

private:
    TInst *m_inst;
    TFormInst *m_instForm;
};

class TInstAspectTab : public QWidget {
    Q_OBJECT
public:
    TInstAspectTab(TInst *inst, TFormInst *instForm, TInstAspectTabKind kind, TBan *ban, QWidget *parent);

    TInstAspectTabKind TabKind() const { return m_tabKind; }
    TBan *Ban() const { return m_ban; }
    QString Caption() const;
    // The task as named in questions: its brief with creation time and classes.
    QString Name() const;
    // The form, or null while it has not been made.
    TFormInstAspect *TheAspectForm() const { return m_aspectForm; }
    // Takes a form made elsewhere (the statistics form, made with the task form).
    void SetAspectForm(TFormInstAspect *form);
    // Makes the form when it does not exist yet.
    TFormInstAspect *EnsureAspectForm();

private:
    TInst *m_inst;
    TFormInst *m_instForm;
    TInstAspectTabKind m_tabKind;
    TBan *m_ban;
    TFormInstAspect *m_aspectForm = nullptr;
};

class TFormInst : public QWidget {
    Q_OBJECT
public:
    TFormInst(TInst *inst, TInstTab *instTab, TFormMain *mainForm);

    TInst *Inst() const { return m_inst; }
    TInstTab *InstTab() const { return m_instTab; }
    TFormMain *MainForm() const { return m_mainForm; }
    QTabWidget *Pages() const { return m_pg; }

    TInstAspectTab *AspectTabOfStudents() const { return m_aspectTabOfStudents; }
    TInstAspectTab *AspectTabOfRet() const { return m_aspectTabOfRet; }
    TInstAspectTab *AspectTabOfEval() const { return m_aspectTabOfEval; }
    TInstAspectTab *AspectTabOfBan(const TBan *ban) const { return m_aspectTabsOfBan.value(ban); }
    TFormInstStudents *StudentsForm() const;
    TFormInstRet *RetForm() const;

    // Passed on to every aspect form that exists; then the statistics tab (executed) or the
    // all-students tab (unexecuted) becomes active.
    void DoOfExecuted();
    void DoOfUnExecuted();
    void DoBeforeMexparasChange(TMSubject *subject, TMextremeKind kind);
    void DoAfterMexparasChange(TMSubject *subject, TMextremeKind kind);
    void DoAfter已决学生调班(TStudent *student1, TStudent *student2);

private:
    template <class F>
    void forEachForm(F &&f);

    TInst *m_inst;
    TInstTab *m_instTab;
    TFormMain *m_mainForm;
    QTabWidget *m_pg;
    TInstAspectTab *m_aspectTabOfStudents = nullptr;
    TInstAspectTab *m_aspectTabOfRet = nullptr;
    TInstAspectTab *m_aspectTabOfEval = nullptr;
    QMap<const TBan *, TInstAspectTab *> m_aspectTabsOfBan;
    TFormInstRet *m_retForm = nullptr;
};

} // namespace fb::app
