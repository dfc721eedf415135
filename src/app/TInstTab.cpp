/*
 * Builds the page of one open task and keeps it in step with the task. TInstTab holds the
 * TFormInst and the fingerprint labels; TFormInst holds aspect tabs for students, classes,
 * statistics and evaluation. The students and statistics forms are made at once, the others when
 * their tab is first shown. Changes are passed on by the DoOf, DoBefore and DoAfter methods of
 * TFormInst, which skip forms not made yet. saveToStore writes the task, marks the caption on
 * failure and asks for a new fingerprint, which a pool thread computes from a snapshot.
 */
#include "app/TInstTab.h"

#include "app/EvaluationView.h"
#include "app/MessageBox.h"
#include "app/ResultViews.h"
#include "app/TFormMain.h"
#include "app/TFormSavedInsts.h"
#include "app/TProgressForm.h"
#include "app/TaskStoreCalls.h"
#include "engine/TMextremeSide.h"
#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TMexpara.h"
#include "model/TaskSnapshot.h"
#include "publicdivision/TaskFingerprint.h"

#include <QApplication>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPromise>
#include <QTabWidget>
#include <QThreadPool>
#include <QVBoxLayout>

#include <memory>

namespace fb::app {

namespace {

// The login is tested first, so the user is read only when there is one; without a login the
// answer is no.
bool wantBanVisible(const TFormMain *main)
{
    const AppContext &context = main->Context();
    return context.LoggedIn() && context.CurrentUser()->预设班级可见;
}

// Parts of the progress while a task form is built: one per class tab, one per summary
// column of the subjects and evaluated items, one for the all-students tab.
int buildParts(const TInst &inst)
{
    // Has to agree with the steps TFormInst reports, or the bar stops short or overruns. With 6
    // classes and 4 subjects this line gives 6 + 4 + 1 = 11, and the evaluated items come on top.
    int parts = inst.TrackCount() + inst.MSubjects()->Count() + 1;
    if (const TMSubject *zk = inst._总分MSubject())
        for (TMextremeKind side : kMextremeSides)
            parts += zk->MextremeSide(side)->Mexparas()->Count();
    for (const auto &d : *inst.DSubjects()) {
        // A fresh list for each subject, so its size never includes items of the subject before.
        std::vector<TDivisionItem *> items;
        d->GetEVDivisionItems(items);
        parts += int(items.size());
    }
    return parts;
}

// When the store registered the task; now for a task it does not hold (yet).
QDateTime registeredAt(const AppContext &context, const TInst &inst)
{
    // Falls through to the current time in every other case: no login, no identifier yet, an
    // unreadable list, no matching row or a row without a valid time. The constructor reads it
    // once, so the tab's name keeps its time.
    if (context.LoggedIn() && !inst.ID().isEmpty())
        if (const Result<QList<SavedInstRow>> rows = ListSavedInsts(context); rows)
            for (const SavedInstRow &row : rows.value())
                if (row.InstID == inst.ID() && row.Created.isValid())
                    return row.Created;
    return QDateTime::currentDateTimeUtc();
}

// The label texts for the task a snapshot holds: short form, full value (or why there is none).
struct FingerprintText {
    QString text;
    QString full;
};

// A task that cannot be copied has no fingerprint; the work in the tab goes on.
const QString kNoFingerprint = QStringLiteral("指纹 无法计算");

// Runs on a worker thread: it touches nothing but the snapshot.
FingerprintText fingerprintOfSnapshot(const QByteArray &snapshot)
{
    // Nothing derived from std::exception may leave this function: it would escape the pool thread
    // and end the program, and the promise would never be finished.
    try {
        auto task = decodeTask(snapshot);
        if (!task)
            return {kNoFingerprint, task.message()};
        const publicdivision::TaskFingerprint f = publicdivision::fingerprintTask(**task, QStringLiteral(FB_VERSION));
        return {QStringLiteral("指纹 ") + publicdivision::shortFingerprint(f.task), f.taskHex()};
    } catch (const std::exception &e) {
        return {kNoFingerprint, QString::fromUtf8(e.what())};
    }
}

} // namespace

// --- TInstTab --------------------------------------------------------------------------

TInstTab::TInstTab(TInst *inst, TFormMain *mainForm)
    : QWidget(nullptr), m_inst(inst), m_instForm(nullptr), m_mainForm(mainForm),
      m_created(registeredAt(mainForm->Context(), *inst))
{
    setObjectName(QStringLiteral("TInstTab"));
    // The form builds its whole content in this call, and until it returns m_instForm is still
    // null.
    m_instForm = new TFormInst(inst, this, mainForm);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_instForm);

    auto *line = new QHBoxLayout;
    line->setContentsMargins(6, 2, 6, 2);
    m_lbFingerprint = new QLabel(this);
    m_lbFingerprint->setObjectName(QStringLiteral("lbFingerprint"));
    m_lbFingerprintFull = new QLabel(this);
    m_lbFingerprintFull->setObjectName(QStringLiteral("lbFingerprintFull"));
    // Greyed by its colour, not by disabling it, which would stop its selection.
    m_lbFingerprintFull->setForegroundRole(QPalette::PlaceholderText);
    // Selectable by mouse and keyboard, so that the fingerprint can be copied.
    for (QLabel *label : {m_lbFingerprint, m_lbFingerprintFull}) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        line->addWidget(label);
    }
    line->addStretch();
    layout->addLayout(line);
    // Comes last because it writes into both labels.
    showFingerprint();
}

TInstTab::~TInstTab() = default;

// Encodes the task on the calling thread, compares the bytes with those last fingerprinted and
// leaves the slow part to a worker. That makes it cheap enough to call at every save and every
// showing.
void TInstTab::showFingerprint()
{
    QByteArray snapshot;
    try {
        snapshot = encodeTask(*m_inst);
    } catch (const std::exception &e) {
        // Forgetting the old snapshot makes the next successful encoding count as new, even if its
        // bytes are the same; raising the number keeps a calculation still running from
        // overwriting this message.
        m_fingerprinted.clear();
        ++m_fingerprintRequest;
        setFingerprintText(kNoFingerprint, QString::fromUtf8(e.what()));
        return;
    }
    // Equal bytes mean the text shown, or the calculation under way, is still right.
    if (snapshot == m_fingerprinted)
        return;
    m_fingerprinted = snapshot;
    // Numbers the calculations so that a late one is dropped: if the task changes while number 4
    // runs, number 5 starts, and 4 finds on ending that it is no longer the latest.
    const int request = ++m_fingerprintRequest;
    setFingerprintText(QStringLiteral("指纹 计算中…"), QString());

    // The worker holds its own copy of the snapshot; a tab closed meanwhile takes its watcher
    // along and the result is dropped.
    auto promise = std::make_shared<QPromise<FingerprintText>>();
    auto *watcher = new QFutureWatcher<FingerprintText>(this);
    connect(watcher, &QFutureWatcher<FingerprintText>::finished, this, [this, watcher, request] {
        // Deleted later, not here, because the watcher is still sending the signal that runs this
        // code.
        watcher->deleteLater();
        // A future can end without a result, and reading one that is not there is not allowed.
        if (request == m_fingerprintRequest && watcher->future().resultCount() > 0) {
            const FingerprintText shown = watcher->result();
            setFingerprintText(shown.text, shown.full);
        }
    });
    // Set after the connection, so that the end of the calculation cannot be missed.
    watcher->setFuture(promise->future());
    // QPromise cannot be copied, so the task shares it by pointer, which also keeps it alive when
    // the tab closes first. The result has to be added before finish, which is what sets off the
    // watcher.
    QThreadPool::globalInstance()->start([promise, snapshot] {
        promise->start();
        promise->addResult(fingerprintOfSnapshot(snapshot));
        promise->finish();
    });
}

// The full value is repeated as the tooltip of both labels; an empty one removes the tooltips as
// well.
void TInstTab::setFingerprintText(const QString &text, const QString &full)
{
    m_lbFingerprint->setText(text);
    m_lbFingerprint->setToolTip(full);
    m_lbFingerprintFull->setText(full);
    m_lbFingerprintFull->setToolTip(full);
}

// Catches changes made without a save while the tab was hidden; an unchanged task costs one
// encoding.
void TInstTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    showFingerprint();
}

// Name plus the unsaved mark. Messages use Name, so the mark does not get into their text.
QString TInstTab::Caption() const
{
    return m_unsaved ? Name() + QStringLiteral("（未保存）") : Name();
}

QString TInstTab::Name() const
{
    return TaskNameText(m_inst->TaskBrief(), m_created, m_inst->TrackCount());
}

// The index is -1 while the tab is not among the pages, and there is then no caption to set.
void TInstTab::showCaption()
{
    if (const int index = m_mainForm->Pages()->indexOf(this); index >= 0)
        m_mainForm->Pages()->setTabText(index, Caption());
}

// Returns whether the store took the task. A failure stays visible in the caption and the tooltip
// until a later save succeeds.
bool TInstTab::saveToStore()
{
    const Status saved = SaveInstToStore(m_mainForm->Context(), *m_inst);
    // Worked out before m_unsaved is overwritten, so a run of failures warns once: of fail, fail,
    // success, fail, the first and the fourth show the box.
    const bool firstFailure = !saved && !m_unsaved;
    m_unsaved = !saved;
    showCaption();
    showFingerprint();
    if (const int index = m_mainForm->Pages()->indexOf(this); index >= 0)
        m_mainForm->Pages()->setTabToolTip(index, saved ? QString() : saved.message());
    if (firstFailure)
        MessageBox::warning(m_mainForm, QStringLiteral("任务“%1”的这次修改未能保存，可以继续工作，下次修改时将再次保存。\n\n")
                                                .arg(Name())
                                     + saved.message());
    return bool(saved);
}

// --- TFormInstAspect / TInstAspectTab ------------------------------------------------------

TFormInstAspect::TFormInstAspect(TInst *inst, TFormInst *instForm, QWidget *parent)
    : QWidget(parent), m_inst(inst), m_instForm(instForm)
{
}

// Starts out empty; the form comes later from SetAspectForm or EnsureAspectForm. The class pointer
// is needed for iatkBan only and is null for the other kinds.
TInstAspectTab::TInstAspectTab(TInst *inst, TFormInst *instForm, TInstAspectTabKind kind, TBan *ban,
                               QWidget *parent)
    : QWidget(parent), m_inst(inst), m_instForm(instForm), m_tabKind(kind), m_ban(ban)
{
    setObjectName(QStringLiteral("TInstAspectTab"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

QString TInstAspectTab::Caption() const
{
    switch (m_tabKind) {
    case iatkStudnets: return QStringLiteral("全体学生");
    case iatkBan: return QString::number(m_ban->SN1()) + QStringLiteral("班");
    case iatkRet: return QStringLiteral("各班录取情况统计");
    case iatkEval: return QStringLiteral("分班评价");
    }
    return QString();
}

// For a form made elsewhere, as TFormInst does with the statistics. It has to come before
// EnsureAspectForm, which would otherwise make a second one.
void TInstAspectTab::SetAspectForm(TFormInstAspect *form)
{
    m_aspectForm = form;
    layout()->addWidget(form);
}

// Makes the form on the first call and returns the same one afterwards, so it can be called at
// every tab change.
TFormInstAspect *TInstAspectTab::EnsureAspectForm()
{
    if (m_aspectForm)
        return m_aspectForm;
    const bool visible = wantBanVisible(m_instForm->MainForm());
    switch (m_tabKind) {
    case iatkStudnets:
        m_aspectForm = new TFormInstStudents(m_inst, m_instForm, visible, this);
        break;
    case iatkBan:
        m_aspectForm = new TFormInstBan(m_inst, m_instForm, m_ban, visible, this);
        // Made after the division: it must show the result at once.
        if (m_inst->Executed())
            m_aspectForm->DoOfExecuted();
        break;
    case iatkRet:
        m_aspectForm = new TFormInstRet(m_inst, m_instForm, this);
        break;
    case iatkEval:
        m_aspectForm = new TFormInstEval(m_inst, m_instForm, this);  // reads the task as it is now
        break;
    }
    layout()->addWidget(m_aspectForm);
    return m_aspectForm;
}

// --- TFormInst ----------------------------------------------------------------------------

TFormInst::TFormInst(TInst *inst, TInstTab *instTab, TFormMain *mainForm)
    : QWidget(instTab), m_inst(inst), m_instTab(instTab), m_mainForm(mainForm), m_pg(new QTabWidget(this))
{
    setObjectName(QStringLiteral("TFormInst"));
    m_pg->setObjectName(QStringLiteral("pg"));
    m_pg->setDocumentMode(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pg);

    // Lives only as long as this constructor; the total is set before the first step is counted.
    TProgressForm progress(mainForm);
    progress.SetTitle(QStringLiteral("正在创建任务..."));
    progress.SetCancelEnabled(false);
    progress.SetProTotalParts(buildParts(*inst));
    progress.SetProPartsComplete(0);
    progress.show();
    // Lets the progress window paint, but holds back clicks and keys, which could otherwise start
    // a command on a half-built form.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    auto addTab = [this](TInstAspectTabKind kind, TBan *ban) {
        auto *tab = new TInstAspectTab(m_inst, this, kind, ban, m_pg);
        m_pg->addTab(tab, tab->Caption());
        return tab;
    };
    m_aspectTabOfStudents = addTab(iatkStudnets, nullptr);
    m_aspectTabOfStudents->EnsureAspectForm();
    progress.IncreasePartsCompleted(1);
    // Class tabs are added without their forms, so even a task with many classes opens quickly; a
    // form follows when its tab is first shown.
    for (const auto &ban : *inst->Bans()) {
        m_aspectTabsOfBan.insert(ban.get(), addTab(iatkBan, ban.get()));
        progress.IncreasePartsCompleted(1);
    }
    m_aspectTabOfRet = addTab(iatkRet, nullptr);
    // The callback refers to the local progress window, so it must not be called after this
    // constructor has ended.
    auto *ret = new TFormInstRet(inst, this, m_aspectTabOfRet, [&progress] { progress.IncreasePartsCompleted(1); });
    // The statistics form is made here so that it can report its columns to the progress.
    m_aspectTabOfRet->SetAspectForm(ret);
    m_retForm = ret;
    m_aspectTabOfEval = addTab(iatkEval, nullptr);
    progress.hide();

    // Connected after the tabs are added: the first page added becomes current at once, and the
    // handler is not needed for it, as its form exists already.
    connect(m_pg, &QTabWidget::currentChanged, this, [this](int index) {
        if (auto *tab = qobject_cast<TInstAspectTab *>(m_pg->widget(index)))
            tab->EnsureAspectForm();
    });
    // Comes last, since it addresses the forms made above and switches to the tab that fits the
    // task's state.
    if (inst->Executed())
        DoOfExecuted();
    else
        DoOfUnExecuted();
}

TFormInstStudents *TFormInst::StudentsForm() const
{
    return qobject_cast<TFormInstStudents *>(m_aspectTabOfStudents->TheAspectForm());
}

TFormInstRet *TFormInst::RetForm() const
{
    return m_retForm;
}

// Calls f for the forms that exist: students, classes, statistics, evaluation. A form not made yet
// is skipped and gets the task's state when EnsureAspectForm makes it, so a notice must not be the
// only place where a change is kept.
template <class F>
void TFormInst::forEachForm(F &&f)
{
    if (TFormInstAspect *form = m_aspectTabOfStudents->TheAspectForm())
        f(form);
    for (TInstAspectTab *tab : std::as_const(m_aspectTabsOfBan))
        if (TFormInstAspect *form = tab->TheAspectForm())
            f(form);
    if (m_retForm)
        f(m_retForm);
    if (TFormInstAspect *form = m_aspectTabOfEval->TheAspectForm())
        f(form);
}

// Brings the statistics to the front after the forms have been told, so the user sees the result
// of the division.
void TFormInst::DoOfExecuted()
{
    forEachForm([](TFormInstAspect *form) { form->DoOfExecuted(); });
    m_pg->setCurrentWidget(m_aspectTabOfRet);
}

// The counterpart of DoOfExecuted: without a result the user is taken back to the list of all
// students.
void TFormInst::DoOfUnExecuted()
{
    forEachForm([](TFormInstAspect *form) { form->DoOfUnExecuted(); });
    m_pg->setCurrentWidget(m_aspectTabOfStudents);
}

// This method and the two after it only pass the notice on; unlike the two above, they leave the
// current tab as it is.
void TFormInst::DoBeforeMexparasChange(TMSubject *subject, TMextremeKind kind)
{
    forEachForm([&](TFormInstAspect *form) { form->DoBeforeMexparasChange(subject, kind); });
}

void TFormInst::DoAfterMexparasChange(TMSubject *subject, TMextremeKind kind)
{
    forEachForm([&](TFormInstAspect *form) { form->DoAfterMexparasChange(subject, kind); });
}

void TFormInst::DoAfter已决学生调班(TStudent *student1, TStudent *student2)
{
    forEachForm([&](TFormInstAspect *form) { form->DoAfter已决学生调班(student1, student2); });
}

} // namespace fb::app
