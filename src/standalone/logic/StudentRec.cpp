/*
 * Turns studscore rows into StudentRec values and gives their fields back as text. myload walks
 * the columns after the fixed four by name, sending text fields to their members and scores to the
 * slot scoreSlot picks; fieldText uses the same mapping in reverse.
 */
#include "logic/StudentRec.h"

#include "logic/Messages.h"

#include <QLocale>
#include <QSqlQuery>
#include <QVariant>

namespace fbqs {

int scoreSlot(const QString &name)
{
    // The position in this list is the slot number, so reordering it moves scores: 语文 is 0 and 生物
    // is 8.
    static const QStringList named = {
        QStringLiteral("语文"), QStringLiteral("数学"), QStringLiteral("英语"),
        QStringLiteral("政治"), QStringLiteral("历史"), QStringLiteral("地理"),
        QStringLiteral("物理"), QStringLiteral("化学"), QStringLiteral("生物")};
    const qsizetype at = named.indexOf(name);
    if (at >= 0)
        return int(at);
    if (name == QStringLiteral("综文") || name == QStringLiteral("自然"))
        return 9;
    if (name == QStringLiteral("综理") || name == QStringLiteral("思品"))
        return 10;
    if (name == col::k总分)
        return kTotalSlot;
    return -1;
}

QString fieldText(const StudentRec &rec, const QString &name)
{
    if (name == col::k原学校)
        return rec.原学校;
    if (name == col::k是否住宿)
        return rec.是否住宿;
    const int slot = scoreSlot(name);
    if (slot < 0)
        return {};
    // Seven digits suit a float: 85.1 is held as about 85.0999985 and still prints as 85.1, while
    // 85 prints without decimals.
    return QLocale::c().toString(double(rec.scores[size_t(slot)]), 'g', 7);
}

QString fixedText(const QString &text, int width)
{
    // Trimming comes first so that leading spaces do not use up the width.
    return text.trimmed().left(width);
}

Result<QList<StudentRec>> myload(StudentDb &db)
{
    const QStringList fields = db.schema().fields();
    QSqlQuery query(db.connection());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT * FROM studscore ORDER BY 总分 DESC, rowid")))
        return Status::failure(msg::kConnectionError);
    QList<StudentRec> students;
    while (query.next()) {
        StudentRec rec;
        rec.编号 = fixedText(query.value(0).toString(), 13);
        rec.姓名 = fixedText(query.value(1).toString(), 8);
        rec.性别 = fixedText(query.value(2).toString(), 2);
        rec.班级 = query.value(3).toInt();
        for (qsizetype k = 0; k < fields.size(); ++k) {
            // Field k sits four columns further on, after 编号, 姓名, 性别 and 班级.
            const QVariant value = query.value(int(k) + 4);
            if (fields[k] == col::k原学校) {
                rec.原学校 = fixedText(value.toString(), 15);
            } else if (fields[k] == col::k是否住宿) {
                rec.是否住宿 = fixedText(value.toString(), 2);
            } else if (const int slot = scoreSlot(fields[k]); slot >= 0) {
                rec.scores[size_t(slot)] = value.toFloat();
            }
        }
        students << rec;
    }
    return students;
}

} // namespace fbqs
