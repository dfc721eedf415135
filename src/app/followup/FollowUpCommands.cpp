#include "app/followup/FollowUpCommands.h"

#include "app/AppContext.h"
#include "app/FileDialog.h"
#include "app/MessageBox.h"
#include "app/TFormMain.h"
#include "app/TInstTab.h"
#include "arrivals/LateArrivals.h"
#include "common/Progress.h"
#include "family/TaskNotices.h"
#include "model/RandomSource.h"
#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TStudent.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>

namespace fb::app {
namespace {

TInst *dividedTask(TFormMain &main)
{
    TInstTab *tab = main.ActiveInstTab();
    if (!tab || !tab->Inst()->Executed()) {
        MessageBox::warning(&main, QStringLiteral("请先打开一个已分班的任务。"));
        return nullptr;
    }
    return tab->Inst();
}

QString serials(const std::vector<int> &sn1s)
{
    QStringList list;
    for (int sn1 : sn1s)
        list << QString::number(sn1);
    return list.join(QStringLiteral("、"));
}

// Asks where to save, with `suffix` added when the name has none.
QString savePath(TFormMain &main, const TInst &inst, const QString &caption, const QString &what,
                 const QString &suffix, const QString &filter)
{
    FileDialog::SaveRequest request;
    request.caption = caption;
    request.suggestedPath = QDir::home().filePath(QStringLiteral("%1_%2.%3").arg(inst.TaskBrief(), what, suffix));
    request.filters = {filter};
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
    return family::readTeacherList(path, inst.Bans()->Count());
}

void makeFamilyNotice(TFormMain &main, FamilyNoticeDialog::Kind kind)
{
    TInst *inst = dividedTask(main);
    if (!inst)
        return;
    FamilyNoticeDialog dialog(*inst, kind, &main);
    if (dialog.exec() != QDialog::Accepted)
        return;
    auto teachers = teachersOf(dialog, *inst);
    if (!teachers) {
        MessageBox::warning(&main, teachers.message());
        return;
    }
    const QString column = dialog.ColumnBox()->currentText();
    QByteArray bytes;
    QString done;
    QString path;
    if (kind == FamilyNoticeDialog::Kind::LookupPage) {
        const family::NumberRule rule{column, dialog.DigitsBox()->value()};
        auto page = family::lookupPageOf(*inst, rule, *teachers, dialog.TitleEdit()->text().trimmed());
        if (!page) {
            MessageBox::warning(&main, page.message());
            return;
        }
        path = savePath(main, *inst, QStringLiteral("保存家长查询页"), QStringLiteral("查询页"), QStringLiteral("html"),
                        QStringLiteral("网页 (*.html)"));
        bytes = page->html;
        done = QStringLiteral("家长查询页已保存：%1\n%2 名学生可查。可放在U盘或任何网站上，无需服务器。")
                   .arg(QDir::toNativeSeparators(path))
                   .arg(page->entries);
        if (!page->withoutNumber.empty())
            done += QStringLiteral("\n以下 %1 名学生没有%2，查不到：第 %3 名")
                        .arg(page->withoutNumber.size())
                        .arg(column, serials(page->withoutNumber));
    } else {
        auto list = family::messageListOf(*inst, column, dialog.TemplateEdit()->toPlainText().trimmed(), *teachers);
        if (!list) {
            MessageBox::warning(&main, list.message());
            return;
        }
        path = savePath(main, *inst, QStringLiteral("保存短信清单"), QStringLiteral("短信清单"), QStringLiteral("csv"),
                        QStringLiteral("CSV 文件 (*.csv)"));
        bytes = list->csv;
        done = QStringLiteral("短信清单已保存：%1\n共 %2 条。").arg(QDir::toNativeSeparators(path)).arg(list->rows);
        if (!list->withoutPhone.empty())
            done += QStringLiteral("\n以下 %1 名学生没有电话号码：第 %2 名")
                        .arg(list->withoutPhone.size())
                        .arg(serials(list->withoutPhone));
    }
    if (path.isEmpty())
        return;
    if (Status written = family::writePublishedFile(path, bytes); !written) {
        MessageBox::warning(&main, written.message());
        return;
    }
    MessageBox::information(&main, done);
}

QString sizesText(const std::vector<int> &sizes)
{
    QStringList list;
    for (int n : sizes)
        list << QString::number(n);
    return list.join(QLatin1Char('/'));
}

void addLateArrivals(TFormMain &main)
{
    TInst *inst = dividedTask(main);
    if (!inst)
        return;
    AppContext &context = main.Context();
    FileDialog::OpenRequest request;
    request.caption = QStringLiteral("选择新生名单（列与原名单相同）");
    request.folder = QDir::homePath();
    request.filters = {QStringLiteral("学生名单 (*.xlsx *.xls *.csv)"), QStringLiteral("所有文件 (*)")};
    const QString path = FileDialog::getOpenFileName(&main, request);
    if (path.isEmpty())
        return;
    auto ruleBook = context.TheFNMRuleBook();
    auto markWarning = context.TheMarkWarningSetting();
    auto ziYin = context.The字音Manager();
    for (const Status &s : {ruleBook.status(), markWarning.status(), ziYin.status()})
        if (!s) {
            MessageBox::warning(&main, s.message());
            return;
        }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    CancelToken never;
    auto list = readNewcomerList(*inst, path, {}, {**ruleBook, **markWarning, **ziYin}, NullProgress::instance(), never);
    if (!list) {
        QApplication::restoreOverrideCursor();
        MessageBox::warning(&main, QStringLiteral("新生名单无法读入：\n") + list.message());
        return;
    }
    RandomSource random = RandomSource::seeded(QRandomGenerator::system()->generate());
    auto placed = placeLateArrivals(*inst, list->records, {}, random, NullProgress::instance(), never);
    QApplication::restoreOverrideCursor();
    if (!placed) {
        MessageBox::warning(&main, QStringLiteral("新生未能编班：\n") + placed.message());
        return;
    }
    QStringList lines{QStringLiteral("%1 名新生编入各班，原有学生均未调动：").arg(list->records.size())};
    const int earlier = inst->Students()->Count();
    for (std::size_t i = 0; i < placed->newcomerClasses.size(); ++i)
        lines << QStringLiteral("  %1 → %2班")
                     .arg(placed->task->Students()->at(earlier + int(i))->Xingming())
                     .arg(placed->newcomerClasses[i]);
    const QLocale c = QLocale::c();
    lines << QStringLiteral("班级人数 %1 → %2").arg(sizesText(placed->sizesBefore), sizesText(placed->sizesAfter))
          << QStringLiteral("评价 %1 → %2")
                 .arg(c.toString(placed->evaluationBefore, 'f', 4), c.toString(placed->evaluationAfter, 'f', 4));
    lines << list->notices << placed->notices;
    lines << QString() << QStringLiteral("保存为新任务并打开？（原任务不变）");
    if (MessageBox::question(&main, lines.join(QLatin1Char('\n'))) != MessageBox::Yes)
        return;
    TInst &done = *placed->task;
    done.SetTaskBrief(QStringLiteral("%1（补录%2人）").arg(inst->TaskBrief()).arg(list->records.size()));
    auto registered = context.Server()->registerImportedTask(context.User().UserCode, done);
    if (!registered) {
        MessageBox::warning(&main, registered.message());
        return;
    }
    context.WriteUserLog(QStringLiteral("补录新生"), QStringLiteral("InstID:") + *registered);
    main.OpenSavedInst(*registered);
}

} // namespace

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
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!notes.isEmpty());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    setLayout(form);
    resize(480, page ? 220 : 320);
}

void installFollowUpCommands(TFormMain &main)
{
    QMenu *menu = main.TasksMenu();
    menu->addSeparator();
    const auto add = [&](const char *name, const QString &caption, std::function<void()> command) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QString::fromUtf8(name));
        QObject::connect(action, &QAction::triggered, &main, std::move(command));
    };
    TFormMain *m = &main;
    add("miLookupPage", QStringLiteral("家长查询页…"),
        [m] { makeFamilyNotice(*m, FamilyNoticeDialog::Kind::LookupPage); });
    add("miParentMessages", QStringLiteral("家长短信清单…"),
        [m] { makeFamilyNotice(*m, FamilyNoticeDialog::Kind::Messages); });
    add("miLateArrivals", QStringLiteral("补录新生…"), [m] { addLateArrivals(*m); });
}

} // namespace fb::app
