/*
 * Adds three commands to the tasks menu for a task that is already divided: a lookup page for
 * families, a list of messages to parents, and the placing of students who arrive late. Each takes
 * the task of the active tab, asks its questions in a dialog, computes behind a progress window
 * and writes only at the end. The two family commands share one function and one dialog, switched
 * by kind, and produce a file. Late arrivals end in a new task; in public mode they start from the
 * stored copy of the task and also write record files.
 */
#include "app/followup/FollowUpCommands.h"

#include "app/AppContext.h"
#include "app/BackgroundWork.h"
#include "app/FileDialog.h"
#include "app/MessageBox.h"
#include "app/TFormMain.h"
#include "app/TInstTab.h"
#include "app/public/PublicDivisionCommand.h"
#include "arrivals/LateArrivals.h"
#include "arrivals/PublicArrivals.h"
#include "common/Progress.h"
#include "family/TaskNotices.h"
#include "model/RandomSource.h"
#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TStudent.h"
#include "print/RecordFiles.h"
#include "publicdivision/DrawNumbers.h"
#include "publicdivision/TaskFingerprint.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>

namespace fb::app {
namespace {

// Shows the warning itself, so a caller that gets null just returns. The task still belongs to its
// tab.
TInst *dividedTask(TFormMain &main)
{
    TInstTab *tab = main.ActiveInstTab();
    if (!tab || !tab->Inst()->Executed()) {
        MessageBox::warning(&main, QStringLiteral("请先打开一个已分班的任务。"));
        return nullptr;
    }
    return tab->Inst();
}

// Asks where to save, with `suffix` added when the name has none.
QString savePath(TFormMain &main, const TInst &inst, const QString &caption, const QString &what,
                 const QString &suffix, const QString &filter)
{
    FileDialog::SaveRequest request;
    request.caption = caption;
    request.suggestedPath = QDir::home().filePath(QStringLiteral("%1_%2.%3").arg(inst.TaskBrief(), what, suffix));
    request.filters = {filter};
    // An empty path means the user cancelled and is passed on as it is. With suffix html, a chosen
    // "page" becomes "page.html", while "page.txt" keeps its own ending.
    QString path = FileDialog::getSaveFileName(&main, request);
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    return path;
}

// The teachers the dialog names; an empty name means none.
Result<QStringList> teachersOf(const FamilyNoticeDialog &dialog, const TInst &inst)
{
    const QString path = dialog.TeachersEdit()->text().trimmed();
    if (path.isEmpty())
        return QStringList();
    // The reader is given the task's number of classes along with the path. A file that cannot be
    // used comes back as a failed result, which the caller shows.
    return family::readTeacherList(path, inst.Bans()->Count());
}

// What the page or the list came to, made behind the progress window.
struct FamilyNoticeWork {
    // Starts as ok and is replaced only on failure; bytes and done are filled only when the page
    // or list was made.
    Status status = Status::ok();
    QByteArray bytes;
    QString done;  // the message once the file is written
};

void makeFamilyNotice(TFormMain &main, FamilyNoticeDialog::Kind kind)
{
    TInst *inst = dividedTask(main);
    if (!inst)
        return;
    // The dialog lives on the stack until the function ends, so its fields can still be read after
    // exec has closed it.
    FamilyNoticeDialog dialog(*inst, kind, &main);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Read before the save path is asked, so that a bad teacher list ends the command before the
    // user has chosen a file name.
    auto teachers = teachersOf(dialog, *inst);
    if (!teachers) {
        MessageBox::warning(&main, teachers.message());
        return;
    }
    const bool page = kind == FamilyNoticeDialog::Kind::LookupPage;
    // Where it goes is asked and checked before the work, so that nobody waits for a file
    // that cannot be written or that they no longer want.
    const QString path = page ? savePath(main, *inst, QStringLiteral("保存家长查询页"), QStringLiteral("查询页"),
                                         QStringLiteral("html"), QStringLiteral("网页 (*.html)"))
                              : savePath(main, *inst, QStringLiteral("保存短信清单"), QStringLiteral("短信清单"),
                                         QStringLiteral("csv"), QStringLiteral("CSV 文件 (*.csv)"));
    if (path.isEmpty())
        return;
    if (Status usable = family::checkPublishedPath(QFileInfo(path).absoluteFilePath()); !usable) {
        MessageBox::warning(&main, usable.message());
        return;
    }
    const QString column = dialog.ColumnBox()->currentText();
    // The page's controls and the list's are not both there.
    const family::NumberRule rule{column, page ? dialog.DigitsBox()->value() : 0};
    const QString title = page ? dialog.TitleEdit()->text().trimmed() : QString();
    // The text as the teacher left it: a template emptied by mistake is refused, not replaced.
    const QString messageTemplate = page ? QString() : dialog.TemplateEdit()->toPlainText();
    const QString shownPath = QDir::toNativeSeparators(path);
    const TInst &task = *inst;
    const QStringList &teacherList = *teachers;
    // The keys cannot stop halfway; 取消 leaves the file unwritten once they are done.
    bool cancelled = false;
    // The worker captures these locals by reference, so they must outlive the call; that holds
    // because the result is returned here before any of them goes out of scope. The worker shows
    // no message boxes: a failure travels back in status.
    const FamilyNoticeWork work = runWithProgress<FamilyNoticeWork>(
        &main, page ? QStringLiteral("正在生成家长查询页,请稍候...") : QStringLiteral("正在生成短信清单,请稍候..."),
        [&](ProgressSink &progress, const CancelToken &) {
            FamilyNoticeWork w;
            if (page) {
                auto made = family::lookupPageOf(task, rule, teacherList, title, progress);
                if (!made) {
                    w.status = made.status();
                    return w;
                }
                w.bytes = made->html;
                // The message is composed here, where the counts and the left-out lines are at
                // hand, but it is shown only after the file has been written.
                w.done = (QStringList{QStringLiteral("家长查询页已保存：%1\n%2 名学生可查。可放在U盘或任何网站上，无需服务器。")
                                          .arg(shownPath)
                                          .arg(made->entries)}
                          + family::leftOutLines(*made, rule))
                             .join(QLatin1Char('\n'));
            } else {
                auto made = family::messageListOf(task, column, messageTemplate, teacherList);
                if (!made) {
                    w.status = made.status();
                    return w;
                }
                w.bytes = made->csv;
                w.done = (QStringList{QStringLiteral("短信清单已保存：%1\n共 %2 条。").arg(shownPath).arg(made->rows)}
                          + family::leftOutLines(*made, column))
                             .join(QLatin1Char('\n'));
            }
            return w;
        },
        &cancelled);
    // Tested before the status, so a cancelled run ends silently even if the work also failed.
    if (cancelled)
        return;
    if (!work.status) {
        MessageBox::warning(&main, work.status.message());
        return;
    }
    if (Status written = family::writePublishedFile(path, work.bytes); !written) {
        MessageBox::warning(&main, written.message());
        return;
    }
    MessageBox::information(&main, work.done);
}

QString sizesText(const std::vector<int> &sizes)
{
    // Class sizes 40, 41 and 40 give "40/41/40"; no classes give an empty text.
    QStringList list;
    for (int n : sizes)
        list << QString::number(n);
    return list.join(QLatin1Char('/'));
}

// What the worker thread hands back: the list read, the newcomers placed, and in public
// the draw's fingerprint and result.
struct LateArrivalWork {
    // Two layers: an empty optional means the step was never reached, a failed Result inside it
    // means the step was tried and failed. The checks after the progress window rely on this
    // difference.
    std::optional<Result<NewcomerList>> list;
    std::optional<Result<LateArrivalOutcome>> placed;
    std::optional<publicdivision::PublicArrival> arrival;
};

// In public: the task as the store holds it, for `quenorfb verify` reads it from there; a
// task with unsaved changes is saved first.
std::unique_ptr<TInst> storedTask(TFormMain &main, TInstTab &tab)
{
    // Declining the question or a failed save gives null, and the caller then stops without a
    // further message.
    if (tab.Unsaved()) {
        if (MessageBox::question(&main, QStringLiteral("任务有未保存的改动。公开补录从库中保存的任务补录，核对时也从库中读出，"
                                                       "先保存任务吗?"))
            != MessageBox::Yes)
            return nullptr;
        if (!main.SaveInst(tab.Inst()))
            return nullptr;
    }
    AppContext &context = main.Context();
    // Opens a second, separate object for the same task ID. The caller owns it, and the one in the
    // tab is not touched by the placing.
    auto stored = context.Server()->openTask(context.User().UserCode, tab.Inst()->ID());
    if (!stored) {
        MessageBox::warning(&main, stored.message());
        return nullptr;
    }
    return std::move(*stored);
}

void addLateArrivals(TFormMain &main)
{
    TInst *inst = dividedTask(main);
    if (!inst)
        return;
    // Not null here: dividedTask has just found a task through the same active tab.
    TInstTab &tab = *main.ActiveInstTab();
    AppContext &context = main.Context();
    FileDialog::OpenRequest request;
    request.caption = QStringLiteral("选择新生名单（列与原名单相同）");
    request.folder = QDir::homePath();
    request.filters = {QStringLiteral("学生名单 (*.xlsx *.xls *.csv)"), QStringLiteral("所有文件 (*)")};
    const QString path = FileDialog::getOpenFileName(&main, request);
    if (path.isEmpty())
        return;
    LateArrivalDialog dialog(*inst, dividedInPublic(tab), &main);
    if (dialog.exec() != QDialog::Accepted)
        return;
    std::optional<publicdivision::DrawNumbers> draw;
    QString recordPath;
    std::unique_ptr<TInst> stored;
    if (dialog.PublicBox()->isChecked()) {
        // Dereferenced without a check because LateArrivalDialog::done lets a public dialog close
        // with OK only when this same text parses.
        draw = *publicdivision::parseDrawNumbers(dialog.DrawEdit()->text());
        draw->bySystem = dialog.DrawnBySystem();
        recordPath = QFileInfo(dialog.RecordEdit()->text().trimmed()).absoluteFilePath();
        // The ending is compared without regard to case: "record.JSON" stays, "record" becomes
        // "record.json" and "record.txt" becomes "record.txt.json".
        if (QFileInfo(recordPath).suffix().compare(QLatin1String("json"), Qt::CaseInsensitive) != 0)
            recordPath += QStringLiteral(".json");
        if (!(stored = storedTask(main, tab)))
            return;
    }
    // In public the stored copy is used from here on, otherwise the tab's task. `stored` must stay
    // alive as long as this reference is used, which is up to the building of the records.
    const TInst &task = stored ? *stored : *inst;
    auto ruleBook = context.TheFNMRuleBook();
    auto markWarning = context.TheMarkWarningSetting();
    auto ziYin = context.The字音Manager();
    // All three results have to be good before they are dereferenced for the import below; the
    // first failure is shown and ends the command.
    for (const Status &s : {ruleBook.status(), markWarning.status(), ziYin.status()})
        if (!s) {
            MessageBox::warning(&main, s.message());
            return;
        }

    const NewcomerImport account{**ruleBook, **markWarning, **ziYin};
    // Drawn once from the system's generator. It seeds the placing only outside public mode; in
    // public the drawn numbers are handed over instead.
    const quint32 seed = QRandomGenerator::system()->generate();
    bool cancelled = false;
    // The worker reads the task and the account's books, which nothing changes meanwhile:
    // the progress window blocks every other window.
    LateArrivalWork work = runWithProgress<LateArrivalWork>(
        &main, QStringLiteral("正在补录新生,请稍候..."),
        [&](ProgressSink &progress, const CancelToken &cancel) {
            LateArrivalWork w;
            w.list.emplace(readNewcomerList(task, path, {}, account, progress, cancel));
            // Leaves `placed` empty, both for an unreadable list and for a cancel that came before
            // the placing started.
            if (!*w.list || cancel.isCancelled())
                return w;
            const std::vector<StudentRecord> &records = (*w.list)->records;
            if (draw) {
                auto p = publicdivision::placePublicArrivals(task, records, {}, *draw, QStringLiteral(FB_VERSION),
                                                             progress, cancel);
                if (!p) {
                    // The failure is stored in `placed`, so public and ordinary runs are reported
                    // by the same check later.
                    w.placed.emplace(p.status());
                    return w;
                }
                w.arrival = p->arrival;
                w.placed.emplace(std::move(p->placed));
            } else {
                RandomSource random = RandomSource::seeded(seed);
                w.placed.emplace(placeLateArrivals(task, records, {}, random, progress, cancel));
            }
            return w;
        },
        &cancelled);
    // A cancel ends the command only if there is no placing result. If the placing had already
    // returned one, it is still reported or offered below.
    if (cancelled && !work.placed) {
        MessageBox::information(&main, QStringLiteral("补录已取消，未作任何改动。"));
        return;
    }
    if (!*work.list) {
        MessageBox::warning(&main, QStringLiteral("新生名单无法读入：\n") + work.list->message());
        return;
    }
    // Filled at this point: the worker leaves it empty only after a cancel or a failed list, and
    // both cases have returned above.
    auto &placed = *work.placed;
    if (!placed) {
        MessageBox::warning(&main, QStringLiteral("新生未能编班：\n") + placed.message());
        return;
    }
    const NewcomerList &list = **work.list;
    QStringList lines{QStringLiteral("%1 名新生编入各班，原有学生均未调动：").arg(list.records.size())};
    // Newcomers stand behind the students already there. With 120 earlier students, newcomer 0 is
    // at index 120 of the new task and newcomer 2 at 122, in the same order as newcomerClasses.
    const int earlier = task.Students()->Count();
    for (std::size_t i = 0; i < placed->newcomerClasses.size(); ++i)
        lines << QStringLiteral("  %1 → %2班")
                     .arg(placed->task->Students()->at(earlier + int(i))->Xingming())
                     .arg(placed->newcomerClasses[i]);
    // The C locale keeps the decimal point whatever the system settings; with four places, 0.5
    // reads 0.5000.
    const QLocale c = QLocale::c();
    lines << QStringLiteral("班级人数 %1 → %2").arg(sizesText(placed->sizesBefore), sizesText(placed->sizesAfter))
          << QStringLiteral("评价 %1 → %2")
                 .arg(c.toString(placed->evaluationBefore, 'f', 4), c.toString(placed->evaluationAfter, 'f', 4));
    if (work.arrival)
        lines << QStringLiteral("补录指纹 %1，抽取的号码 %2，结果指纹 %3")
                     .arg(publicdivision::shortFingerprint(work.arrival->fingerprint.task), work.arrival->draw.joined(),
                          publicdivision::shortFingerprint(work.arrival->result));
    if (placed->report.cancelled)
        lines << QStringLiteral("已取消：保留了当时最好的编班。");
    lines << list.notices << placed->notices;
    lines << QString()
          << (work.arrival ? QStringLiteral("保存为新任务并打开，写出补录记录？（原任务不变）")
                           : QStringLiteral("保存为新任务并打开？（原任务不变）"));
    // Up to this question the result exists only in memory, so any answer but Yes drops it and
    // nothing is registered.
    if (MessageBox::question(&main, lines.join(QLatin1Char('\n'))) != MessageBox::Yes)
        return;
    TInst &done = *placed->task;
    // The new task is named after the old one plus the number of newcomers: "A" with 3 of them
    // becomes "A（补录3人）".
    done.SetTaskBrief(QStringLiteral("%1（补录%2人）").arg(task.TaskBrief()).arg(list.records.size()));
    // Painted before anything is saved; written once the new task is: either both or neither.
    std::vector<print::PaperFile> recordFiles;
    if (work.arrival)
        recordFiles = print::arrivalRecordFiles(
            recordPath,
            publicdivision::buildArrivalRecord(task.ID(), {}, task, *work.arrival, *placed, {},
                                               QStringLiteral(FB_VERSION), QDateTime::currentDateTime()),
            done);
    const QString userCode = context.User().UserCode;
    // On success the result holds the ID of the new task, which the clean-up, the log entry and
    // the opening below all use.
    auto registered = context.Server()->registerImportedTask(userCode, done);
    if (!registered) {
        MessageBox::warning(&main, registered.message());
        return;
    }
    // If the records cannot be written, the task just registered is deleted again, which is why
    // writing comes before the log entry and the opening. In an ordinary run the list of files is
    // empty.
    if (Status written = print::writeFiles(recordFiles); !written) {
        (void)context.Server()->deleteTask(userCode, *registered);
        MessageBox::warning(&main, QStringLiteral("补录记录未能写出，新任务未保存：\n") + written.message());
        return;
    }
    context.WriteUserLog(work.arrival ? QStringLiteral("公开补录新生") : QStringLiteral("补录新生"),
                         QStringLiteral("InstID:") + *registered);
    main.OpenSavedInst(*registered);
    // The indexes count on arrivalRecordFiles giving at least three files, with the class list
    // third, as the message names it.
    if (work.arrival)
        MessageBox::information(&main, QStringLiteral("补录记录已写出：\n%1\n%2\n班级名单：%3")
                                           .arg(QDir::toNativeSeparators(recordFiles[0].path),
                                                QDir::toNativeSeparators(recordFiles[1].path),
                                                QDir::toNativeSeparators(recordFiles[2].path)));
}

} // namespace

// Builds one of two forms. The digits and title fields exist only for the lookup page, the
// template only for the messages, so code that reads them must test the kind first, as
// makeFamilyNotice does.
FamilyNoticeDialog::FamilyNoticeDialog(const TInst &inst, Kind kind, QWidget *parent) : QDialog(parent)
{
    const bool page = kind == Kind::LookupPage;
    setObjectName(page ? QStringLiteral("LookupPageDialog") : QStringLiteral("ParentMessagesDialog"));
    setWindowTitle(page ? QStringLiteral("家长查询页") : QStringLiteral("家长短信清单"));
    auto *form = new QFormLayout;
    m_column = new QComboBox(this);
    m_column->setObjectName(QStringLiteral("cbColumn"));
    const QStringList notes = family::noteNamesOf(inst);
    m_column->addItems(notes);
    if (page) {
        // Preselects the column the family code finds for this task; if it finds none, the first
        // note column stays selected.
        if (auto usual = family::numberColumnOf(inst, {}))
            m_column->setCurrentText(*usual);
        form->addRow(QStringLiteral("识别号码所在的列"), m_column);
        m_digits = new QSpinBox(this);
        m_digits->setObjectName(QStringLiteral("sbDigits"));
        m_digits->setRange(0, 64);
        m_digits->setSpecialValueText(QStringLiteral("整个号码"));
        m_digits->setSuffix(QStringLiteral(" 位"));
        form->addRow(QStringLiteral("只比对号码的后几位"), m_digits);
        m_title = new QLineEdit(QStringLiteral("新生分班查询"), this);
        m_title->setObjectName(QStringLiteral("edTitle"));
        form->addRow(QStringLiteral("页面标题"), m_title);
    } else {
        // The first note whose name contains 电话 or 手机 is preselected, for example 家长电话; without a
        // match the first column stays.
        for (const QString &n : notes)
            if (n.contains(QStringLiteral("电话")) || n.contains(QStringLiteral("手机"))) {
                m_column->setCurrentText(n);
                break;
            }
        form->addRow(QStringLiteral("电话所在的列"), m_column);
        m_template = new QPlainTextEdit(family::defaultMessageTemplate(false), this);
        m_template->setObjectName(QStringLiteral("edTemplate"));
        m_template->setToolTip(QStringLiteral("可用 {姓名} {班级} {班主任} 和任务中任一备注列 {列名}"));
        form->addRow(QStringLiteral("短信模板"), m_template);
    }
    m_teachers = new QLineEdit(this);
    m_teachers->setObjectName(QStringLiteral("edTeachers"));
    m_teachers->setPlaceholderText(QStringLiteral("可不选：工作簿，列“班级”“班主任”"));
    auto *browse = new QPushButton(QStringLiteral("选择…"), this);
    connect(browse, &QPushButton::clicked, this, [this, page] {
        FileDialog::OpenRequest request;
        request.caption = QStringLiteral("选择班主任名单");
        request.folder = QDir::homePath();
        request.filters = {QStringLiteral("工作簿 (*.xlsx *.xls *.csv)")};
        const QString chosen = FileDialog::getOpenFileName(this, request);
        if (chosen.isEmpty())
            return;
        m_teachers->setText(chosen);
        // The default text names the 班主任 once there is a list to name them from.
        if (!page && m_template->toPlainText() == family::defaultMessageTemplate(false))
            m_template->setPlainText(family::defaultMessageTemplate(true));
    });
    auto *row = new QHBoxLayout;
    row->addWidget(m_teachers, 1);
    row->addWidget(browse);
    form->addRow(QStringLiteral("班主任名单"), row);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("保存…"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    // Both kinds need a note column to take the number from, so a task without notes can only be
    // cancelled.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!notes.isEmpty());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    setLayout(form);
    resize(480, page ? 220 : 320);
}

LateArrivalDialog::LateArrivalDialog(const TInst &inst, bool publicTask, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LateArrivalDialog"));
    setWindowTitle(QStringLiteral("补录新生"));
    auto *form = new QFormLayout;
    m_public = new QCheckBox(QStringLiteral("公开补录：现场抽号，写出补录记录"), this);
    m_public->setObjectName(QStringLiteral("cbPublic"));
    // A task divided in public starts with the public option on, but the user may change it. The
    // signal is not connected yet, so the fields are brought into line by the calls at the end.
    m_public->setChecked(publicTask);
    form->addRow(m_public);
    m_draw = new QLineEdit(this);
    m_draw->setObjectName(QStringLiteral("edDraw"));
    m_draw->setPlaceholderText(QStringLiteral("如 12，7，33"));
    auto *systemDraw = new QPushButton(QStringLiteral("系统抽号"), this);
    systemDraw->setObjectName(QStringLiteral("btnSystemDraw"));
    auto *drawRow = new QHBoxLayout;
    drawRow->addWidget(m_draw, 1);
    drawRow->addWidget(systemDraw);
    form->addRow(QStringLiteral("抽取的号码"), drawRow);
    m_lbDraw = new QLabel(this);
    m_lbDraw->setObjectName(QStringLiteral("lbDraw"));
    m_lbDraw->setWordWrap(true);
    form->addRow(m_lbDraw);
    m_record = new QLineEdit(QDir::home().filePath(inst.TaskBrief() + QStringLiteral("_补录记录.json")), this);
    m_record->setObjectName(QStringLiteral("edRecord"));
    auto *browse = new QPushButton(QStringLiteral("选择…"), this);
    auto *recordRow = new QHBoxLayout;
    recordRow->addWidget(m_record, 1);
    recordRow->addWidget(browse);
    form->addRow(QStringLiteral("补录记录"), recordRow);
    auto *note = new QLabel(QStringLiteral("记录的 PDF 与补录后的班级名单 PDF 写在记录旁；"
                                           "quenorfb verify 记录 新生名单 可核对。"),
                            this);
    note->setWordWrap(true);
    form->addRow(note);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("补录"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    setLayout(form);

    connect(m_public, &QCheckBox::toggled, this, &LateArrivalDialog::updateEnabled);
    connect(m_draw, &QLineEdit::textEdited, this, &LateArrivalDialog::onDrawEdited);
    connect(systemDraw, &QPushButton::clicked, this, [this] {
        // Kept so that DrawnBySystem can later tell whether the field still holds exactly these
        // numbers. setText does not fire textEdited, so the label has to be refreshed by hand.
        m_systemNumbers = publicdivision::systemDrawNumbers().joined();
        m_draw->setText(m_systemNumbers);
        onDrawEdited();
    });
    connect(browse, &QPushButton::clicked, this, [this] {
        FileDialog::SaveRequest save;
        save.caption = QStringLiteral("保存补录记录");
        save.suggestedPath = m_record->text();
        save.filters = {QStringLiteral("补录记录 (*.json)")};
        // Cancelling the file dialog returns an empty path and leaves the record name as it was.
        if (const QString chosen = FileDialog::getSaveFileName(this, save); !chosen.isEmpty())
            m_record->setText(chosen);
    });
    onDrawEdited();
    updateEnabled();
    resize(520, 260);
}

bool LateArrivalDialog::DrawnBySystem() const
{
    // Compares the text exactly: changing one character of a system draw turns it into an on-site
    // draw, and restoring it turns it back. The first test keeps an empty field from matching when
    // the system has not drawn yet.
    return !m_systemNumbers.isEmpty() && m_draw->text() == m_systemNumbers;
}

void LateArrivalDialog::onDrawEdited()
{
    // The label shows one of three things: a hint for an empty field, the parser's message for bad
    // input, or the numbers as they were understood with their origin. It only informs; the
    // refusal happens in done.
    if (m_draw->text().trimmed().isEmpty()) {
        m_lbDraw->setText(QStringLiteral("请输入现场抽取的号码，或点“系统抽号”"));
        return;
    }
    auto draw = publicdivision::parseDrawNumbers(m_draw->text());
    m_lbDraw->setText(!draw ? draw.message()
                            : QStringLiteral("号码：%1%2").arg(draw->joined().replace(QLatin1Char(','), QStringLiteral("，")),
                                                             DrawnBySystem() ? QStringLiteral("（系统随机抽取）")
                                                                        : QStringLiteral("（现场抽取）")));
}

void LateArrivalDialog::updateEnabled()
{
    // The search goes through all levels, so it also finds the buttons inside the button box; the
    // parent test leaves them out. Without it, switching public mode off would disable OK and
    // Cancel too.
    for (QWidget *w : findChildren<QWidget *>())
        if (w != m_public && !qobject_cast<QDialogButtonBox *>(w) && !qobject_cast<QDialogButtonBox *>(w->parent()))
            w->setEnabled(m_public->isChecked());
}

// Both accept and reject pass through here. Returning without calling the base keeps the dialog
// open, so the user can correct the input. Cancelling and non-public runs skip the checks.
void LateArrivalDialog::done(int result)
{
    if (result == QDialog::Accepted && m_public->isChecked()) {
        auto draw = publicdivision::parseDrawNumbers(m_draw->text());
        if (!draw) {
            MessageBox::warning(this, draw.message());
            return;
        }
        const QString record = m_record->text().trimmed();
        // The folder is taken from the absolute form of the path: for /a/b/rec.json it is /a/b,
        // which must exist and be writable. An empty name or the name of a folder is refused as
        // well.
        const QFileInfo folder(QFileInfo(record).absolutePath());
        if (record.isEmpty() || QFileInfo(record).isDir() || !folder.isDir() || !folder.isWritable()) {
            MessageBox::warning(this, QStringLiteral("请给出补录记录的文件名（所在文件夹须存在且可写入）。"));
            return;
        }
    }
    QDialog::done(result);
}

void installFollowUpCommands(TFormMain &main)
{
    QMenu *menu = main.TasksMenu();
    menu->addSeparator();
    const auto add = [&](const char *name, const QString &caption, std::function<void()> command) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QString::fromUtf8(name));
        // The window is the context object of the connection, so the connection ends with it and a
        // command cannot run on a destroyed window.
        QObject::connect(action, &QAction::triggered, &main, std::move(command));
    };
    // The commands run long after this function has returned, so they capture this pointer by
    // value.
    TFormMain *m = &main;
    add("miLookupPage", QStringLiteral("家长查询页…"),
        [m] { makeFamilyNotice(*m, FamilyNoticeDialog::Kind::LookupPage); });
    add("miParentMessages", QStringLiteral("家长短信清单…"),
        [m] { makeFamilyNotice(*m, FamilyNoticeDialog::Kind::Messages); });
    add("miLateArrivals", QStringLiteral("补录新生…"), [m] { addLateArrivals(*m); });
}

} // namespace fb::app
