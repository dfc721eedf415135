/*
 * Turns a divided task into a look-up page or a message list and writes the result to disk.
 * Teacher names, held in a list indexed by class, and the notices made from the task go into both
 * products; the page also gets a label, a salt and a footer, while the list only needs its
 * template settled. The leftOutLines overloads work on the finished product and word who is absent
 * from it. The check before the work and the write after it share unwritableReason, so both
 * explain an obstacle in the same words.
 */
#include "family/TaskNotices.h"

#include "model/TBan.h"
#include "model/TInst.h"
#include "workbook/WorkbookReader.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <iterator>

#include <sodium.h>

namespace fb::family {

Result<QStringList> readTeacherList(const QString &path, int classCount)
{
    // The rows are checked as they are read, and the first bad class ends the read with an error,
    // so a caller gets the whole list or none of it.
    workbook::WorkbookReader reader;
    if (!reader.open(path))
        return Status::error(reader.errorString());
    const auto sheet = reader.readSheet(0);
    if (!sheet)
        return Status::error(reader.errorString());
    const QStringList titles = sheet->columnTitles();
    const qsizetype classColumn = titles.indexOf(QStringLiteral("班级"));
    const qsizetype teacherColumn = titles.indexOf(QStringLiteral("班主任"));
    if (classColumn < 0 || teacherColumn < 0)
        return Status::error(QStringLiteral("%1：第一行须有“班级”和“班主任”两列").arg(QFileInfo(path).fileName()));
    // Entry c - 1 belongs to class c. A class without a row keeps an empty string, which
    // messageListOf counts as no teacher.
    QStringList teachers(classCount);
    // Row 0 holds the titles. The message below gives row + 1, the number a spreadsheet shows
    // beside that row.
    for (int row = 1; row < sheet->rowCount(); ++row) {
        QString name = sheet->text(row, int(classColumn)).trimmed();
        // A row with a blank class cell is skipped, whatever its teacher cell holds.
        if (name.isEmpty())
            continue;
        // "3班" and "3" both become 3. One 班 is cut from the end and nothing from the front, so
        // "高三1班" leaves "高三1", which toInt refuses.
        if (name.endsWith(QStringLiteral("班")))
            name.chop(1);
        bool ok = false;
        const int sn1 = name.toInt(&ok);
        if (!ok || sn1 < 1 || sn1 > classCount)
            return Status::error(QStringLiteral("%1 第 %2 行：班级“%3”不是 1班 至 %4班 之一")
                                     .arg(QFileInfo(path).fileName())
                                     .arg(row + 1)
                                     .arg(sheet->text(row, int(classColumn)))
                                     .arg(classCount));
        // When a class has several rows the last one counts, even if its teacher cell is blank.
        teachers[sn1 - 1] = sheet->text(row, int(teacherColumn)).trimmed();
    }
    return teachers;
}

QStringList noteNamesOf(const TInst &inst)
{
    QStringList names;
    for (int i = 0; i < inst.Notes()->Count(); ++i)
        names << inst.Notes()->at(i)->Name();
    return names;
}

Result<QString> numberColumnOf(const TInst &inst, const QString &column)
{
    // A column given by the caller is returned as it stands, without a look at the notes; the
    // notes matter for the search and for the list of choices in the message.
    const QStringList notes = noteNamesOf(inst);
    if (!column.isEmpty())
        return column;
    // The order of usualNumberColumns() decides, not the order of the task's notes, when the task
    // has several of these columns.
    for (const QString &usual : usualNumberColumns())
        if (notes.contains(usual))
            return usual;
    return Status::error(QStringLiteral("任务中没有考号、学号一类的列；请指定识别号码所在的列（可选：%1）")
                             .arg(notes.isEmpty() ? QStringLiteral("无") : notes.join(QStringLiteral("、"))));
}

Result<LookupPage> lookupPageOf(const TInst &inst, const NumberRule &rule, const QStringList &teachers,
                                const QString &title, ProgressSink &progress)
{
    auto notices = noticesOf(inst, rule, teachers);
    if (!notices)
        return notices.status();
    LookupPageOptions options;
    if (!title.isEmpty())
        options.title = title;
    // With the column 考号 and lastDigits 6 the label reads "考号后6位"; with 0 it is the column's name
    // alone.
    options.numberLabel = rule.lastDigits > 0 ? QStringLiteral("%1后%2位").arg(rule.column).arg(rule.lastDigits)
                                              : rule.column;
    options.lastDigits = rule.lastDigits;
    // A fresh salt for every page: keys of one page say nothing about another's.
    if (sodium_init() < 0)
        return Status::error(QStringLiteral("无法初始化随机数源"));
    // The 16 random bytes become 32 hexadecimal digits. sodium_init has to succeed before
    // randombytes_buf is used; it returns 1 when the library is already initialised, so only a
    // negative result is a failure.
    QByteArray salt(16, '\0');
    randombytes_buf(salt.data(), std::size_t(salt.size()));
    options.salt = salt.toHex();
    // Both values go into one arg call, so a "%2" inside the task's brief is not taken for a
    // placeholder.
    options.footer = QStringLiteral("%1 · %2").arg(inst.TaskBrief(), QDate::currentDate().toString(Qt::ISODate));
    return lookupPage(*notices, options, progress);
}

Result<MessageList> messageListOf(const TInst &inst, const QString &phoneColumn,
                                  const std::optional<QString> &messageTemplate, const QStringList &teachers)
{
    auto notices = noticesOf(inst, NumberRule{}, teachers);
    if (!notices)
        return notices.status();
    // One named teacher is enough to choose the default template that names the 班主任; messageList
    // then refuses the list if a student's class has none.
    const bool withTeacher = std::any_of(teachers.begin(), teachers.end(), [](const QString &t) { return !t.isEmpty(); });
    // The default stands in only for an absent template. One that is present but empty is passed
    // on for messageList to judge.
    return messageList(*notices, noteNamesOf(inst), phoneColumn,
                       messageTemplate ? *messageTemplate : defaultMessageTemplate(withTeacher));
}

namespace {

// The first kListedSerials of `items` joined, and how many more there are.
QString listed(const QStringList &items, const QString &before = {}, const QString &after = {})
{
    // `before` and `after` enclose only the items shown. With 33 items, 30 are listed and the rest
    // becomes "另有 3 名".
    const QString shown = before + items.mid(0, kListedSerials).join(QStringLiteral("、")) + after;
    return items.size() > kListedSerials ? QStringLiteral("%1等（另有 %2 名）").arg(shown).arg(items.size() - kListedSerials)
                                         : shown;
}

// "第 3、7 名".
QString serials(const std::vector<int> &sn1s)
{
    QStringList list;
    for (int sn1 : sn1s)
        list << QString::number(sn1);
    return listed(list, QStringLiteral("第 "), QStringLiteral(" 名"));
}

// Why nothing can be written at `path`, in the user's words; empty when nothing is in the way.
QString unwritableReason(const QString &path)
{
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    if (info.isDir())
        return QStringLiteral("这是一个文件夹，请给出文件名");
    if (!folder.isDir())
        return QStringLiteral("文件夹 %1 不存在").arg(QDir::toNativeSeparators(folder.filePath()));
    // isWritable is false for a file that does not exist yet, so it is asked only of an existing
    // one; for a new file the folder's permission decides.
    if (!folder.isWritable() || (info.exists() && !info.isWritable()))
        return QStringLiteral("没有写入权限");
    return {};
}

} // namespace

QStringList leftOutLines(const LookupPage &page, const NumberRule &rule)
{
    std::vector<int> without;
    // A student found in both lists is reported only as having too short a number, so nobody
    // appears under two reasons.
    std::copy_if(page.withoutNumber.begin(), page.withoutNumber.end(), std::back_inserter(without), [&](int sn1) {
        return std::find(page.shortNumber.begin(), page.shortNumber.end(), sn1) == page.shortNumber.end();
    });
    QStringList lines;
    if (!without.empty())
        lines << QStringLiteral("以下 %1 名学生没有%2，查不到：%3").arg(without.size()).arg(rule.column, serials(without));
    if (!page.shortNumber.empty())
        lines << QStringLiteral("以下 %1 名学生的%2不足 %3 位，查不到（请核对名单）：%4")
                     .arg(page.shortNumber.size())
                     .arg(rule.column)
                     .arg(rule.lastDigits)
                     .arg(serials(page.shortNumber));
    return lines;
}

QStringList leftOutLines(const MessageList &list, const QString &phoneColumn)
{
    std::vector<int> without;
    QStringList bad;
    for (int sn1 : list.withoutPhone) {
        // Students with an entry in badPhone are shown with their cell's text, so that the number
        // can be corrected; the others are listed by serial number only.
        const auto b = std::find_if(list.badPhone.begin(), list.badPhone.end(),
                                    [sn1](const auto &entry) { return entry.first == sn1; });
        if (b == list.badPhone.end())
            without.push_back(sn1);
        else
            bad << QStringLiteral("第 %1 名（%2）").arg(sn1).arg(b->second);
    }
    QStringList lines;
    if (!without.empty())
        lines << QStringLiteral("以下 %1 名学生没有%2，未列入：%3").arg(without.size()).arg(phoneColumn, serials(without));
    if (!bad.isEmpty())
        lines << QStringLiteral("以下 %1 名学生的%2不是手机号码，未列入：%3")
                     .arg(bad.size())
                     .arg(phoneColumn, listed(bad));
    return lines;
}

Status checkPublishedPath(const QString &path)
{
    // This only looks at the file system and creates nothing, so a later write can still fail and
    // is explained again there.
    if (const QString reason = unwritableReason(path); !reason.isEmpty())
        return Status::error(QStringLiteral("无法写入 %1：%2").arg(QDir::toNativeSeparators(path), reason));
    return Status::ok();
}

Status writePublishedFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and puts it in place at commit. Leaving early discards
    // that file, and an earlier file at `path` keeps its contents.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        // The path is examined only after a failure. Where it shows no obstacle, as with a full
        // disk, the file's own error text is used.
        const QString reason = unwritableReason(path);
        return Status::error(QStringLiteral("无法写入 %1：%2")
                                 .arg(QDir::toNativeSeparators(path), reason.isEmpty() ? file.errorString() : reason));
    }
    // Set after the commit, because only then does the new file stand at `path`: the owner may
    // read and write, group and others may read.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                    | QFileDevice::ReadOther);
    return Status::ok();
}

} // namespace fb::family
