/*
 * Runs a public division in one modal dialog, from the drawn numbers to the printed and saved
 * record. The numbers in the field are parsed again when the division starts, and a worker thread
 * divides the task while a nested event loop keeps the dialog alive. A successful run fills
 * m_result and m_record, which the tables, papers and saved files then read, so those buttons stay
 * off until it has ended. The teacher draw adds its matching to the same m_record. A new division
 * replaces the record and opens the teacher draw again.
 */
#include "app/public/PublicDivisionScreen.h"

#include "app/FileDialog.h"
#include "app/MessageBox.h"
#include "common/Progress.h"
#include "model/TInst.h"
#include "model/TStudent.h"
#include "print/PublicPapers.h"
#include "publicdivision/PublicRun.h"
#include "publicdivision/TeacherList.h"
#include "results/DivisionReport.h"
#include "results/ResultSummary.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMutex>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>

namespace fb::app {

namespace {

using namespace fb::publicdivision;

// One hook serves every screen in the process. The function-local static is built on first use, so
// setPrintHook may be called before a screen exists.
PublicDivisionScreen::PrintHook &printHook()
{
    static PublicDivisionScreen::PrintHook hook;
    return hook;
}

QFont sized(QWidget *w, int points, bool bold = false)
{
    QFont f = w->font();
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

// The text can be selected with the mouse, which lets the operator copy a fingerprint.
QLabel *label(QWidget *parent, const char *name, int points, bool bold = false)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(sized(l, points, bold));
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, int points)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(sized(b, points, true));
    return b;
}

// Progress from the worker thread, read by the screen's timer.
class SharedProgress final : public ProgressSink {
public:
    void begin(const QString &title, int total) override
    {
        // The worker calls begin while the UI timer may be in showOn. The lock keeps a new title
        // from being shown with the previous stage's total, and protects the QString, which is not
        // atomic.
        QMutexLocker lock(&m_mutex);
        m_title = title;
        m_total = total;
        m_completed = 0;
    }
    // No lock is needed for a single atomic counter, so a step of the work never waits for the
    // screen to repaint.
    void advance(int completed) override { m_completed = completed; }

    // Called on the UI thread by the poll timer in startDivision; the worker itself never touches
    // a widget.
    void showOn(QProgressBar *bar, QLabel *caption)
    {
        QMutexLocker lock(&m_mutex);
        // A total of 0 or less gives the range 0 to 0, which Qt draws as a busy bar without a
        // percentage. Otherwise the value is capped at the total: 205 of 200 is shown as 200,
        // since QProgressBar ignores a value outside its range.
        bar->setRange(0, std::max(m_total.load(), 0));
        if (m_total > 0)
            bar->setValue(std::min(m_completed.load(), m_total.load()));
        caption->setText(m_title);
    }

private:
    QMutex m_mutex;
    QString m_title;
    std::atomic<int> m_total{0};
    std::atomic<int> m_completed{0};
};

// Whole numbers lose their decimals and others get two: 23.0 gives "23" and 12.346 gives "12.35".
// The tolerance lets a sum such as 2.9999999999 still print as "3". The C locale keeps the point
// as decimal sign on any system.
QString number(double v)
{
    return std::abs(v - std::round(v)) < 1e-9 ? QString::number(std::llround(v)) : QLocale::c().toString(v, 'f', 2);
}

} // namespace

// The task is borrowed: inst must not be null and must outlive the dialog, as the slots go on
// using it.
PublicDivisionScreen::PublicDivisionScreen(TInst *inst, QString programVersion, QWidget *parent)
    : QDialog(parent), m_inst(inst), m_version(std::move(programVersion))
{
    setObjectName(QStringLiteral("PublicDivisionScreen"));
    setWindowTitle(QStringLiteral("公开分班"));
    // Taken once, before the labels that show it. 名单公示 prints this same value, so paper and
    // projector agree.
    m_fingerprint = fingerprintTask(*m_inst, m_version);

    auto *layout = new QVBoxLayout(this);
    auto *title = label(this, "lbTitle", 26, true);
    title->setText(QStringLiteral("公开分班　%1").arg(m_inst->TaskBrief()));
    layout->addWidget(title);
    auto *facts = label(this, "lbFacts", 16);
    facts->setText(QStringLiteral("学生 %1 人，分 %2 个班；QuenorFB %3")
                       .arg(m_inst->Students()->Count())
                       .arg(m_inst->TrackCount())
                       .arg(m_version));
    layout->addWidget(facts);

    m_lbFingerprint = label(this, "lbFingerprint", 36, true);
    m_lbFingerprint->setText(QStringLiteral("指纹　") + shortFingerprint(m_fingerprint.task));
    layout->addWidget(m_lbFingerprint);
    m_lbFingerprintFull = label(this, "lbFingerprintFull", 13);
    m_lbFingerprintFull->setText(m_fingerprint.taskHex());
    layout->addWidget(m_lbFingerprintFull);

    auto *drawRow = new QHBoxLayout;
    auto *drawCaption = label(this, "lbDrawCaption", 22, true);
    drawCaption->setText(QStringLiteral("抽取的号码"));
    drawCaption->setWordWrap(false);
    m_edDraw = new QLineEdit(this);
    m_edDraw->setObjectName(QStringLiteral("edDraw"));
    m_edDraw->setFont(sized(m_edDraw, 28, true));
    m_edDraw->setPlaceholderText(QStringLiteral("如 12，7，33"));
    m_btnSystemDraw = button(this, "btnSystemDraw", QStringLiteral("系统抽号"), 16);
    drawRow->addWidget(drawCaption);
    drawRow->addWidget(m_edDraw, 1);
    drawRow->addWidget(m_btnSystemDraw);
    layout->addLayout(drawRow);
    m_lbDraw = label(this, "lbDraw", 20);
    layout->addWidget(m_lbDraw);

    m_btnStart = button(this, "btnStart", QStringLiteral("开始分班"), 28);
    m_btnStart->setMinimumHeight(72);
    layout->addWidget(m_btnStart);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setMinimumHeight(28);
    m_progress->setValue(0);
    layout->addWidget(m_progress);
    m_lbProgress = label(this, "lbProgress", 14);
    layout->addWidget(m_lbProgress);

    m_classes = new QTableWidget(this);
    m_classes->setObjectName(QStringLiteral("tblClasses"));
    m_classes->setFont(sized(m_classes, 18));
    m_classes->horizontalHeader()->setFont(sized(m_classes, 16, true));
    m_classes->verticalHeader()->hide();
    m_classes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_classes->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_classes->setMinimumHeight(220);
    layout->addWidget(m_classes, 3);
    m_lbAims = label(this, "lbAims", 22, true);
    layout->addWidget(m_lbAims);
    m_lbResult = label(this, "lbResult", 16);
    layout->addWidget(m_lbResult);

    auto *teacherRow = new QHBoxLayout;
    auto *teacherCaption = label(this, "lbTeacherCaption", 16, true);
    teacherCaption->setText(QStringLiteral("班主任抽签号码"));
    teacherCaption->setWordWrap(false);
    m_edTeacherDraw = new QLineEdit(this);
    m_edTeacherDraw->setObjectName(QStringLiteral("edTeacherDraw"));
    m_edTeacherDraw->setFont(sized(m_edTeacherDraw, 18, true));
    m_edTeacherDraw->setPlaceholderText(QStringLiteral("不填则由系统随机抽取"));
    auto *repsCaption = label(this, "lbRepresentatives", 16);
    repsCaption->setText(QStringLiteral("每班家长代表"));
    repsCaption->setWordWrap(false);
    m_spRepresentatives = new QSpinBox(this);
    m_spRepresentatives->setObjectName(QStringLiteral("spRepresentatives"));
    m_spRepresentatives->setFont(sized(m_spRepresentatives, 16));
    m_spRepresentatives->setRange(0, 10);
    m_btnTeacherDraw = button(this, "btnTeacherDraw", QStringLiteral("班主任抽签…"), 16);
    teacherRow->addWidget(teacherCaption);
    teacherRow->addWidget(m_edTeacherDraw, 1);
    teacherRow->addWidget(repsCaption);
    teacherRow->addWidget(m_spRepresentatives);
    teacherRow->addWidget(m_btnTeacherDraw);
    layout->addLayout(teacherRow);
    m_teachers = new QTableWidget(this);
    m_teachers->setObjectName(QStringLiteral("tblTeachers"));
    m_teachers->setFont(sized(m_teachers, 16));
    m_teachers->verticalHeader()->hide();
    m_teachers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_teachers->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_teachers->hide();
    layout->addWidget(m_teachers, 1);

    auto *papers = new QHBoxLayout;
    auto *roster = button(this, "btnPrintRoster", QStringLiteral("打印名单公示"), 16);
    m_btnPrintLists = button(this, "btnPrintLists", QStringLiteral("打印班级名单"), 16);
    m_btnPrintRecord = button(this, "btnPrintRecord", QStringLiteral("打印分班记录"), 16);
    m_btnSaveRecord = button(this, "btnSaveRecord", QStringLiteral("保存分班记录"), 16);
    auto *close = button(this, "btnClose", QStringLiteral("关闭"), 16);
    for (QPushButton *b : {roster, m_btnPrintLists, m_btnPrintRecord, m_btnSaveRecord, close})
        papers->addWidget(b);
    layout->addLayout(papers);
    // These four need a finished division. The roster needs just the task and its fingerprint, so
    // its button stays usable from the start.
    for (QPushButton *b : {m_btnPrintLists, m_btnPrintRecord, m_btnSaveRecord, m_btnTeacherDraw})
        b->setEnabled(false);

    // textEdited reports typing but not setText, so code that fills the field has to call
    // onDrawEdited itself, as drawBySystem does.
    connect(m_edDraw, &QLineEdit::textEdited, this, &PublicDivisionScreen::onDrawEdited);
    connect(m_btnSystemDraw, &QPushButton::clicked, this, &PublicDivisionScreen::drawBySystem);
    connect(m_btnStart, &QPushButton::clicked, this, [this] { startDivision(); });
    // Each paper is built at the click, not here, so it shows the result and record held at that
    // moment.
    connect(roster, &QPushButton::clicked, this,
            [this] { printPaper(print::rosterPaper(*m_inst, m_fingerprint), QStringLiteral("名单公示")); });
    connect(m_btnPrintLists, &QPushButton::clicked, this,
            [this] { printPaper(print::classListsPaper(*m_inst, m_result), QStringLiteral("班级名单")); });
    connect(m_btnPrintRecord, &QPushButton::clicked, this,
            [this] { printPaper(print::recordPaper(m_record), QStringLiteral("分班记录")); });
    connect(m_btnSaveRecord, &QPushButton::clicked, this, &PublicDivisionScreen::saveRecord);
    connect(m_btnTeacherDraw, &QPushButton::clicked, this, &PublicDivisionScreen::drawTeachers);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Nothing has been typed yet; this call puts the first prompt under the field.
    onDrawEdited();
    resize(1280, 800);
}

PublicDivisionScreen::~PublicDivisionScreen() = default;

void PublicDivisionScreen::setPrintHook(PrintHook hook)
{
    printHook() = std::move(hook);
}

void PublicDivisionScreen::drawBySystem()
{
    // The numbers are stored before the field is filled, because onDrawEdited compares the two and
    // keeps the system mark while they are equal.
    m_systemDraw = systemDrawNumbers();
    m_edDraw->setText(m_systemDraw.joined());
    onDrawEdited();
}

void PublicDivisionScreen::onDrawEdited()
{
    // Typing over the system's numbers makes them the supervisors' own.
    if (m_systemDraw.bySystem && m_edDraw->text() != m_systemDraw.joined())
        m_systemDraw = {};
    // A blank field is the normal starting state, so it gets a prompt and not the parser's error.
    if (m_edDraw->text().trimmed().isEmpty()) {
        m_lbDraw->setText(QStringLiteral("请输入现场抽取的号码，或点“系统抽号”"));
        return;
    }
    auto draw = parseDrawNumbers(m_edDraw->text());
    if (!draw) {
        m_lbDraw->setText(draw.message());
        return;
    }
    // For display the plain commas become full-width ones: 12,7,33 is shown as 12，7，33. The text
    // in the field stays as it was.
    m_lbDraw->setText(QStringLiteral("号码：%1%2").arg(
        draw->joined().replace(QLatin1Char(','), QStringLiteral("，")),
        m_systemDraw.bySystem ? QStringLiteral("（系统随机抽取）") : QStringLiteral("（现场抽取）")));
}

// Checks the numbers, asks before discarding an earlier division, runs the worker, and then builds
// the record and shows the result. It returns after the run has ended, yet the dialog keeps
// handling events meanwhile through the nested loop.
bool PublicDivisionScreen::startDivision()
{
    auto typed = parseDrawNumbers(m_edDraw->text());
    if (!typed) {
        MessageBox::warning(this, typed.message());
        return false;
    }
    DrawNumbers draw = *typed;
    // The parser sees just the text, so who drew the numbers is carried over from m_systemDraw.
    draw.bySystem = m_systemDraw.bySystem;
    if (m_inst->Executed()) {
        if (MessageBox::question(this, QStringLiteral("重新分班将清除当前分班结果，确定继续吗?"),
                                 MessageBox::Ok | MessageBox::Cancel)
            != MessageBox::Ok)
            return false;
        // Reached after the numbers have parsed and the operator has agreed, so a typing error or
        // 取消 leaves the earlier division as it was. The signal lets the main window refresh the
        // tab before the run begins.
        m_inst->TurnToUnexecuted();
        Q_EMIT undivided();
    }
    // The nested loop below still delivers clicks. With these off, a second run cannot start on
    // the same task, and the earlier record cannot be printed or saved during this one.
    for (QWidget *w : std::initializer_list<QWidget *>{m_edDraw, m_btnSystemDraw, m_btnStart, m_btnPrintLists,
                                                       m_btnPrintRecord, m_btnSaveRecord, m_btnTeacherDraw})
        w->setEnabled(false);
    m_teachers->hide();

    // The worker holds references to progress, cancel and outcome on this stack frame, so the
    // function must not be left before worker->wait() has returned.
    SharedProgress progress;
    CancelToken cancel;
    std::optional<Result<PublicRunOutcome>> outcome;
    QEventLoop loop;
    TInst *inst = m_inst;
    const QString version = m_version;
    // The worker touches only the task; the screen reads it once the run has ended.
    QThread *worker = QThread::create([&outcome, &progress, &cancel, inst, draw, version] {
        try {
            outcome.emplace(runPublicDivision(*inst, draw, version, progress, cancel));
        } catch (const std::exception &e) {
            // An exception that escaped the thread function would end the program; as an error
            // result it reaches the operator through the same message as any other failure.
            outcome.emplace(Result<PublicRunOutcome>::error(QString::fromLocal8Bit(e.what())));
        }
    });
    // Connected before start, so even a very short run cannot finish unnoticed and leave the loop
    // waiting. The loop belongs to the UI thread, so the quit arrives there as a queued event.
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] { progress.showOn(m_progress, m_lbProgress); });
    poll.start(50);
    worker->start();
    loop.exec();
    // finished is emitted shortly before the thread has really ended, and deleting a running
    // QThread aborts the program. After wait returns, outcome can be read without a lock.
    worker->wait();
    delete worker;
    poll.stop();
    // Drawing and starting come back after success and failure alike, so a failed run can be
    // repeated. The papers and the teacher draw are enabled further down, on success.
    m_edDraw->setEnabled(true);
    m_btnSystemDraw->setEnabled(true);
    m_btnStart->setEnabled(true);

    if (!*outcome) {
        if (!m_inst->Executed())
            m_inst->TurnToUnexecuted();
        MessageBox::warning(this, QStringLiteral("公开分班失败：\n") + outcome->message());
        return false;
    }
    // The last stage may have left a busy bar or a partial count; a range of 0 to 1 with the value
    // 1 shows a full bar in either case.
    m_progress->setRange(0, 1);
    m_progress->setValue(1);
    m_lbProgress->setText(QStringLiteral("分班完成"));
    const PublicDivision &d = (*outcome)->division;
    // Must be set before showResult, which prints it as the result fingerprint; the class lists
    // carry it too.
    m_result = d.result;
    // The whole record is replaced, so a teacher matching from an earlier division goes with it.
    // That is why the teacher controls are enabled again below.
    m_record = buildDivisionRecord(*m_inst, d, {{QStringLiteral("arguments"), QJsonArray{}}}, m_version,
                                   QDateTime::currentDateTime());
    showResult();
    for (QWidget *w : std::initializer_list<QWidget *>{m_btnPrintLists, m_btnPrintRecord, m_btnSaveRecord,
                                                       m_btnTeacherDraw, m_edTeacherDraw, m_spRepresentatives})
        w->setEnabled(true);
    // Sent last, when record and screen are complete. The receiver in PublicDivisionCommand.cpp
    // runs directly in this call, so its save has been attempted by the time true is returned.
    Q_EMIT divided();
    return true;
}

void PublicDivisionScreen::showResult()
{
    const results::ResultSummary summary = results::buildResultSummary(*m_inst);
    m_classes->clear();
    m_classes->setColumnCount(int(summary.columns.size()));
    m_classes->setRowCount(int(summary.rows.size()));
    QStringList titles;
    for (const results::SummaryColumn &c : summary.columns)
        titles << QString(c.title).replace(QLatin1Char('|'), QLatin1Char('\n'));
    m_classes->setHorizontalHeaderLabels(titles);
    for (int k = 0; k < int(summary.rows.size()); ++k)
        for (int c = 0; c < int(summary.columns.size()); ++c) {
            auto *item = new QTableWidgetItem(number(summary.rows[std::size_t(k)][std::size_t(c)]));
            item->setTextAlignment(Qt::AlignCenter);
            // The table takes ownership of the item, and the next clear() deletes it.
            m_classes->setItem(k, c, item);
        }
    m_classes->resizeRowsToContents();
    m_lbAims->setText(results::aimsLineText(results::buildDivisionReport(*m_inst)));
    m_lbResult->setText(QStringLiteral("结果指纹　%1　（%2）")
                            .arg(shortFingerprint(m_result), QString::fromLatin1(m_result.toHex())));
}

// Page size and margins are set before the hook or the dialog gets the printer, so both start from
// the same A4 page and the operator can still change it. Nothing is painted when either one
// answers with Cancel.
void PublicDivisionScreen::printPaper(const print::PrintDocument &paper, const QString &title)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter);
    if (printHook()) {
        if (!printHook()(printer))
            return;
    } else {
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle(QStringLiteral("打印") + title);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    print::paintDocument(paper, printer);
}

// Settles the numbers first and asks for the teacher list afterwards. Any failure or a cancelled
// file dialog returns before m_record takes the matching, and the button stays enabled for another
// try.
void PublicDivisionScreen::drawTeachers()
{
    DrawNumbers draw;
    if (m_edTeacherDraw->text().trimmed().isEmpty()) {
        draw = systemDrawNumbers();
        m_edTeacherDraw->setText(draw.joined());
    } else {
        auto typed = parseDrawNumbers(m_edTeacherDraw->text());
        if (!typed) {
            MessageBox::warning(this, typed.message());
            return;
        }
        draw = *typed;
    }
    FileDialog::OpenRequest request;
    request.caption = QStringLiteral("选择班主任名单");
    request.folder = QDir::homePath();
    request.filters = QStringList{QStringLiteral("班主任名单 (*.xlsx *.xls *.csv)")};
    const QString path = FileDialog::getOpenFileName(this, request);
    if (path.isEmpty())
        return;
    auto teachers = readTeacherList(path);
    if (!teachers) {
        MessageBox::warning(this, teachers.message());
        return;
    }
    // Writes the matching into m_record itself, so a record printed or saved from now on includes
    // it.
    auto result = drawTeachersIntoRecord(m_record, *teachers, draw, m_spRepresentatives->value());
    if (!result) {
        MessageBox::warning(this, result.message());
        return;
    }
    // Representatives come back as row indexes into this list, not as names.
    const QStringList names = recordNames(m_record);
    const bool withReps = m_spRepresentatives->value() > 0;
    m_teachers->clear();
    // Without representatives the third column is left out. The header call ignores the surplus
    // label, and the cell loop below stops at columnCount.
    m_teachers->setColumnCount(withReps ? 3 : 2);
    m_teachers->setHorizontalHeaderLabels({QStringLiteral("班级"), QStringLiteral("班主任（班科任）"),
                                           QStringLiteral("家长代表")});
    m_teachers->setRowCount(int(result->teacherOfClass.size()));
    for (int k = 0; k < int(result->teacherOfClass.size()); ++k) {
        QStringList reps;
        for (int row : result->representatives[std::size_t(k)])
            reps << names.value(row);
        // Classes count from 0 in the result and from 1 on screen. With teacherOfClass holding 2
        // and 0, 1班 gets the third teacher of the list and 2班 the first.
        const QStringList cells{QStringLiteral("%1班").arg(k + 1), teachers->at(result->teacherOfClass[std::size_t(k)]),
                                reps.join(QStringLiteral("、"))};
        for (int c = 0; c < m_teachers->columnCount(); ++c)
            m_teachers->setItem(k, c, new QTableWidgetItem(cells[c]));
    }
    m_teachers->show();
    // One teacher draw for each division: the controls stay off until startDivision succeeds again
    // with a new record.
    m_btnTeacherDraw->setEnabled(false);
    m_edTeacherDraw->setEnabled(false);
    m_spRepresentatives->setEnabled(false);
}

void PublicDivisionScreen::saveRecord()
{
    FileDialog::SaveRequest request;
    request.caption = QStringLiteral("保存分班记录");
    request.suggestedPath = QDir::home().filePath(m_inst->TaskBrief() + QStringLiteral("_分班记录.json"));
    request.filters = QStringList{QStringLiteral("分班记录 (*.json)")};
    QString path = FileDialog::getSaveFileName(this, request);
    if (path.isEmpty())
        return;
    // The comparison ignores case, so "a.JSON" is kept, while "a" becomes "a.json" and "a.txt"
    // becomes "a.txt.json".
    if (QFileInfo(path).suffix().compare(QLatin1String("json"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".json");
    const QFileInfo info(path);
    // Just the last suffix is dropped, so "a.b.json" gets "a.b.pdf" beside it.
    const QString pdf = info.dir().filePath(info.completeBaseName() + QStringLiteral(".pdf"));
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves an existing record untouched.
    QSaveFile file(path);
    const QByteArray bytes = recordBytes(m_record);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        MessageBox::warning(this, QStringLiteral("不能写入文件 %1：%2").arg(path, file.errorString()));
        return;
    }
    // The PDF follows once the JSON is in place. If it fails, the JSON stays on disk and the
    // operator sees the error in place of the message naming both files.
    if (Status s = print::writePdf(print::recordPaper(m_record), pdf, QStringLiteral("分班记录")); !s) {
        MessageBox::warning(this, s.message());
        return;
    }
    MessageBox::information(this, QStringLiteral("分班记录已保存：\n%1\n%2")
                                      .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(pdf)));
}

} // namespace fb::app
