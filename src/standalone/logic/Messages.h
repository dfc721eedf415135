/*
 * Holds the texts shown to the user as inline constants, with small functions where a text depends
 * on names, counts or lists. Logic code returns many of them as the message of a failed Status, so
 * the same wording reaches the user whichever panel made the call. Constants with a %1 placeholder
 * must go through arg() before display. The import functions build complete sentences and, where
 * the import was refused, end with the shared note that the stored data is unchanged.
 */
#pragma once
// The program's own texts: messages, titles and captions that more than one place uses,
// or that tests check. Texts used by one widget only stay next to that widget.

#include <QString>

namespace fbqs::msg {

// Message box titles.
inline const QString kTitleInfo = QStringLiteral("提示");
inline const QString kTitleWarning = QStringLiteral("警告");
inline const QString kTitleQuestion = QStringLiteral("询问");
inline const QString kTitleProgram = QStringLiteral("分班巧手");

// Database and field lists.
inline const QString kConnectionError = QStringLiteral("数据库连接错误！请检查数据库是否存在。");
// Differs from kTitleWarning by its exclamation mark, so the two are not interchangeable where the
// exact title is checked.
inline const QString kCreateConfirmTitle = QStringLiteral("警告！");
inline const QString kCreateConfirm =
    QStringLiteral("确实要重建数据库吗？原有数据将全部被删除！且不可恢复！");
inline const QString kCreated =
    QStringLiteral("数据库创建成功。请检查数据库结构是否正确，如不正确，可以重建。");
inline const QString kTestOk = QStringLiteral("数据库连接成功。可以继续进行。");
inline const QString kTestFailed =
    QStringLiteral("数据库连接不成功。请重建数据库，仍有问题请与作者联系。");
inline const QString kBackupOk = QStringLiteral("数据库备份成功！");
inline const QString kBackupFailed = QStringLiteral("无法备份数据库，数据库正在被使用。");
inline const QString kRestoreOk = QStringLiteral("数据库恢复功！");
inline const QString kRestoreFailed = QStringLiteral("无法恢复数据库，数据库正在被使用。");

// Lock password.
inline const QString kPasswordTitle = QStringLiteral("请输入密码");
// %1: the initial password.
inline const QString kPasswordPrompt =
    QStringLiteral("初始密码为%1,要更改密码，请单击右边的图片。所有记录将会被清除！");
// LockPassword::unlock returns this both for a mismatch with the stored hash and for a wrong
// initial password.
inline const QString kPasswordWrong = QStringLiteral("密码错误！");
inline const QString kPasswordChanged = QStringLiteral("密码修改成功。");
// The two entries are compared after trimming, so a difference in outer spaces alone does not lead
// here.
inline const QString kPasswordMismatch = QStringLiteral("两次输入的密码不一致");
inline const QString kPasswordOldWrong = QStringLiteral("原密码错误。");
// %1: the initial password.
inline const QString kPasswordInitial = QStringLiteral("初始密码为%1。");

// Data entry.
inline const QString kNumberTooLong = QStringLiteral("对不起，只能输入数字且不能超过12位。");
inline const QString kNumberEmpty = QStringLiteral("学号不能为空!");
// RecordModel also reports this when an edit of the key column does not update exactly one row,
// the usual cause being a key that is already taken.
inline const QString kRecordExists = QStringLiteral("该记录已存在。");
inline const QString kNoSuchRecord = QStringLiteral("没有此记录！");
inline const QString kBoarderYesNo = QStringLiteral("只能输入“是”或“否”！");
inline const QString kTotalsSaved = QStringLiteral("计算、保存成功！可以进行分班了。");
inline const QString kImportConfirm =
    QStringLiteral("EXCEL中的字段必须和数据库中的字段完全一致！是否继续？");
inline const QString kImporting = QStringLiteral("正在导入……");
// Added to every refused import: the students stored before are still there.
inline const QString kNothingChanged = QStringLiteral("原有数据未作改动。");
// No title of the first `rows` rows matches a column; `found`: the first row's texts.
inline QString noImportTitles(const QString &sheet, int rows, const QStringList &found)
{
    QString text = QStringLiteral("工作表“%1”的前%2行中没有与数据库字段相同的列标题（如编号、姓名、性别、语文），"
                                  "没有导入任何记录。")
                       .arg(sheet)
                       .arg(rows);
    // An empty first row adds no sentence, which avoids a label with nothing after it.
    if (!found.isEmpty())
        text += QStringLiteral("表中第一行的内容：") + found.join(QStringLiteral("、")) + QStringLiteral("。");
    return text + kNothingChanged;
}
// The text names both accepted headings, 编号 and 学号, because either can identify the number column.
inline QString noNumberColumn(const QString &sheet)
{
    return QStringLiteral("工作表“%1”中没有“编号”（或“学号”）列，没有导入任何记录。").arg(sheet) + kNothingChanged;
}
// `headerRow`: 1-based, as the spreadsheet numbers it.
inline QString noStudentRows(const QString &sheet, int headerRow)
{
    return QStringLiteral("工作表“%1”第%2行的标题下面没有学生记录（编号为空）。").arg(sheet).arg(headerRow)
        + kNothingChanged;
}
// Built from kNothingChanged during initialisation, so that constant has to stay defined above
// this one.
inline const QString kNoRowStored =
    QStringLiteral("没有一行能存入数据库（编号为空、重复或过长），没有导入任何记录。") + kNothingChanged;
// Leaves out kNothingChanged because it speaks of skipped columns, not of a refused import. Titles
// 备注 and 电话 appear as 备注、电话.
inline QString unmatchedTitles(const QStringList &titles)
{
    return QStringLiteral("下列列标题与数据库的字段对不上，这些列没有导入：") + titles.join(QStringLiteral("、"))
        + QStringLiteral("。");
}
inline const QString kAskTableName = QStringLiteral("请输入数据库的表名。");
// %1: the table name typed.
inline const QString kNoSuchTable = QStringLiteral("数据库中没有名为“%1”的表。");

// Division.
inline const QString kAskRatio = QStringLiteral("请输入优生比例。");
// Used for a minimum total that does not parse, and handed to parseCount for the boarder and day
// student counts.
inline const QString kDigitsOnly = QStringLiteral("对不起只能输入数字。");
inline const QString kTwoDigitsOnly = QStringLiteral("只能为两位数！");
inline const QString kAskClassCount = QStringLiteral("请问要分几个班？");
inline const QString kAskFastCount = QStringLiteral("请输入要分的班数。");
// dealBlock returns this for a class range that starts below 1 or ends before it starts.
inline const QString kCountBelowOne = QStringLiteral("对不起，班数（组数）至少为1。");
inline const QString kNoSubjects =
    QStringLiteral("数据库中没有科目，不能按总分均衡各科成绩。");
inline const QString kLoaded = QStringLiteral("数据导入成功可以继续进行。");
inline const QString kDividing = QStringLiteral("正在分班，请稍候……");
// The two leading spaces are part of the text; a comparison against it must include them.
inline const QString kDivided = QStringLiteral("  分班完成。");
inline const QString kAskStatistics = QStringLiteral("分班完成。是否进行统计，并查看统计信息？");
// The worked example in the text: 300 students in 3 groups make 100 per group, and halving each
// group gives 6 classes of 50.
inline const QString kDoubleSHelp = QStringLiteral(
    "双S式分班的分班方法：先按总分排序（降序），按S式分组，然后再按S式将每组分成两个班。"
    "如要将300名学生分成6个班，首先将学生按S式分成3个组，然后系统会将每个组按S式分成两个班，"
    "共6个班，每班50人。这样有利于平型班之间的平衡。您可以将1、6组成一个系列，2、4组成一个系列，"
    "3、5组成一个系列。");

// "共有50记录不能分成60个班。"
inline QString tooManyClasses(qsizetype students, qsizetype classes)
{
    // The counts are joined in as plain digits, without placeholders, so the pieces must stay in
    // this order to form the sentence.
    return QStringLiteral("共有") + QString::number(students) + QStringLiteral("记录")
        + QStringLiteral("不能分成") + QString::number(classes) + QStringLiteral("个班。");
}

// Statistics and output.
inline const QString kNoStatistics = QStringLiteral("对不起分班后行能进行统计。");
inline const QString kNoSuchClass = QStringLiteral("对不起，没有此班。");
inline const QString kStatisticsSheetTitle = QStringLiteral("新生分班统计表");
inline const QString kClassSheetTitle = QStringLiteral("新生分班表");
// %1: the file written.
inline const QString kExported = QStringLiteral("导出成功，文件已被导出到：%1。");

} // namespace fbqs::msg
