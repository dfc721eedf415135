/*
 * Turns a division task, its results or a JSON record into a PrintDocument meant for publishing
 * and signing. The roster and class lists read the model directly and share countingColumns,
 * titlesOf and cellsOf, so headers and cells come from one column list. The record papers read
 * only the JSON they are given, through small helpers that turn values into text, and share
 * addDraw for the draw section. Missing JSON keys do not stop a paper: they print as empty text or
 * 0, or drop an optional section. Nothing is painted here; the blocks are only queued in the order
 * they will appear.
 */
#include "print/PublicPapers.h"

#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TStudent.h"
#include "model/TStudentList.h"
#include "results/StudentView.h"

#include <QJsonArray>
#include <QLocale>

#include <map>

namespace fb::print {

namespace {

using publicdivision::shortFingerprint;

// Text of one table cell. An invalid variant gives an empty cell. Doubles go through the C locale
// in their shortest exact form, so 92.5 prints as "92.5" on any machine, whatever its decimal
// sign.
QString cellText(const QVariant &value)
{
    if (!value.isValid())
        return {};
    if (value.typeId() == QMetaType::Double)
        return QLocale::c().toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return value.toString();
}

// The columns a parent checks: what the division reads; notes decide nothing.
std::vector<results::StudentViewColumn> countingColumns(const TInst &inst, bool withPresets)
{
    std::vector<results::StudentViewColumn> columns;
    for (const results::StudentViewColumn &c : results::studentViewColumns(inst, false)) {
        // Notes are always dropped. The preset class column stays only when asked for: the roster
        // shows it, the class lists do not.
        if (c.kind == results::StudentColumnKind::Note || (c.presetClass && !withPresets))
            continue;
        columns.push_back(c);
    }
    return columns;
}

QStringList titlesOf(const std::vector<results::StudentViewColumn> &columns)
{
    QStringList titles;
    for (const auto &c : columns)
        titles << c.title;
    return titles;
}

// Must be given the same columns as titlesOf(), in the same order, since a table matches cells to
// headers by position alone.
QStringList cellsOf(const TStudent &s, const std::vector<results::StudentViewColumn> &columns)
{
    QStringList cells;
    for (const auto &c : columns)
        cells << cellText(results::studentViewValue(s, c));
    return cells;
}

// The short form is for reading aloud or comparing by eye, the full hex in brackets for an exact
// check. Both come from the same digest, so they cannot disagree.
QString fingerprintLine(const QString &label, const QByteArray &digest)
{
    return QStringLiteral("%1：%2（%3）").arg(label, shortFingerprint(digest), QString::fromLatin1(digest.toHex()));
}

// "性别：男 19，女 19；残疾：无 36，听力 1，肢体 1"
QString categoryCounts(const TInst &inst, const std::vector<const TStudent *> &students)
{
    QStringList parts;
    for (const auto &d : *inst.DSubjects()) {
        // A vector searched from the start keeps the values in the order they first appear among
        // the students, which a map would sort. Values 女, 男, 女 give "女 2，男 1". The number of
        // different values is expected to be small.
        std::vector<std::pair<QString, int>> counts;
        for (const TStudent *s : students) {
            // The student's list is indexed by the category's own Index(), so it must hold an
            // entry for each category of the task.
            const QString value = s->DSubjects()[std::size_t(d->Index())].DivisionedItemAsString;
            auto it = std::find_if(counts.begin(), counts.end(), [&](const auto &c) { return c.first == value; });
            if (it == counts.end())
                counts.emplace_back(value, 1);
            else
                ++it->second;
        }
        QStringList values;
        // A student without a value is still counted, under "（空）", so the counts of one category
        // add up to the number of students.
        for (const auto &[value, n] : counts)
            values << QStringLiteral("%1 %2").arg(value.isEmpty() ? QStringLiteral("（空）") : value).arg(n);
        parts << d->Name() + QStringLiteral("：") + values.join(QStringLiteral("，"));
    }
    return parts.join(QStringLiteral("；"));
}

// Gives an empty string when the key is missing or its value is not a string; a JSON number is not
// converted, so numeric fields have to go through number() or toInt(). Keys are read as Latin-1.
QString str(const QJsonObject &o, const char *key)
{
    return o.value(QString::fromLatin1(key)).toString();
}

// At most `decimals` places, trailing zeros dropped: "0.379", "37", "6.924".
QString number(double v, int decimals = 3)
{
    QString text = QLocale::c().toString(v, 'f', decimals);
    // Zeros are cut only behind a decimal point; without this test 120 printed with no decimals
    // would shrink to "12". For 37 the text goes from "37.000" to "37." and then "37".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A tiny negative value rounds to zero but keeps its sign: -0.0004 becomes "-0.000", is cut to
    // "-0" and is printed as "0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// Keeps the order of the array, which for drawn numbers is part of what is published: 7, 15, 3
// gives "7,15,3".
QString joinedNumbers(const QJsonArray &a)
{
    QStringList parts;
    for (const QJsonValue &v : a)
        parts << number(v.toDouble(), 0);
    return parts.join(QLatin1Char(','));
}

// Adds up to three tables from the balance object: the figures of the classes, the aims, and the
// comparison with the serpentine division. The aims table is left out when there are no aims,
// while the comparison keeps its heading and says so when there is nothing to compare.
void addBalance(PrintDocument &doc, const QJsonObject &balance)
{
    doc.heading(QStringLiteral("各班人数与均衡情况"));
    QStringList headers;
    // A '|' inside a column title is printed as a space.
    for (const QJsonValue &t : balance.value(QStringLiteral("columns")).toArray())
        headers << t.toString().replace(QLatin1Char('|'), QLatin1Char(' '));
    std::vector<QStringList> rows;
    for (const QJsonValue &r : balance.value(QStringLiteral("rows")).toArray()) {
        QStringList cells;
        // Each value is read as a number, so the rows must hold numbers only; a text would come
        // out as 0.
        for (const QJsonValue &v : r.toArray())
            cells << number(v.toDouble());
        rows.push_back(cells);
    }
    doc.table(headers, rows);
    doc.text(QStringLiteral("评价 %1；%2").arg(number(balance.value(QStringLiteral("evaluation")).toDouble(), 4),
                                               str(balance, "aims_met")));
    std::vector<QStringList> aims;
    for (const QJsonValue &v : balance.value(QStringLiteral("aims")).toArray()) {
        const QJsonObject a = v.toObject();
        // The five values stand in the order of the five headers below; change both together.
        aims.push_back({str(a, "name"), number(a.value(QStringLiteral("tolerance")).toDouble()),
                        number(a.value(QStringLiteral("achieved")).toDouble()),
                        a.value(QStringLiteral("met")).toBool() ? QStringLiteral("达到") : QStringLiteral("未达到"),
                        str(a, "text")});
    }
    if (!aims.empty())
        doc.table({QStringLiteral("目标"), QStringLiteral("允许偏差"), QStringLiteral("实际偏差"),
                   QStringLiteral("结果"), QStringLiteral("各班情况")},
                  aims);
    doc.heading(QStringLiteral("与S形分班比较"));
    // Subjects and categories share one table. Their objects differ only in the key of the name,
    // "subject" or "category", so subjects are added first and categories follow in the same three
    // columns.
    std::vector<QStringList> serpentine;
    for (const QJsonValue &v : balance.value(QStringLiteral("serpentine")).toArray()) {
        const QJsonObject c = v.toObject();
        serpentine.push_back({str(c, "subject"), number(c.value(QStringLiteral("largest_difference")).toDouble()),
                              number(c.value(QStringLiteral("serpentine_largest_difference")).toDouble())});
    }
    for (const QJsonValue &v : balance.value(QStringLiteral("serpentine_categories")).toArray()) {
        const QJsonObject c = v.toObject();
        serpentine.push_back({str(c, "category"), number(c.value(QStringLiteral("largest_difference")).toDouble()),
                              number(c.value(QStringLiteral("serpentine_largest_difference")).toDouble())});
    }
    if (serpentine.empty())
        doc.text(QStringLiteral("名单没有可比较的分值或分类。"));
    else
        doc.table({QStringLiteral("科目或分类"), QStringLiteral("本次各班最大相差"), QStringLiteral("S形分班最大相差")},
                  serpentine);
}

// Prints what is needed to follow the seed from the drawn numbers: the numbers with their source,
// the rule, the digest and the seed. The caller names the seed, as a division and a late arrival
// record label it differently.
void addDraw(PrintDocument &doc, const QJsonObject &draw, const QString &seedLabel)
{
    doc.heading(QStringLiteral("公开抽号与种子的推导"));
    doc.text(QStringLiteral("抽取的号码：%1（%2）").arg(joinedNumbers(draw.value(QStringLiteral("numbers")).toArray()),
                                                       str(draw, "source")));
    doc.text(QStringLiteral("规则：") + str(draw, "rule"));
    doc.text(QStringLiteral("摘要：") + str(draw, "digest"));
    // Read as a double and printed without decimals, because toInt() would give 0 for a seed above
    // 2147483647. Whole numbers are exact in a double up to 2^53.
    doc.text(QStringLiteral("%1：%2").arg(seedLabel, number(draw.value(QStringLiteral("engine_seed")).toDouble(), 0)));
}

void addTeacherDraw(PrintDocument &doc, const QJsonObject &draw)
{
    doc.heading(QStringLiteral("班主任抽签"));
    doc.text(QStringLiteral("抽取的号码：%1（%2）").arg(joinedNumbers(draw.value(QStringLiteral("numbers")).toArray()),
                                                       str(draw, "source")));
    doc.text(QStringLiteral("规则：") + str(draw, "rule"));
    doc.text(QStringLiteral("摘要：") + str(draw, "digest"));
    // 0 when the key is missing. It decides on the third column both in the rows and in the
    // headers, and the two tests must agree, or the representatives would have no header or an
    // empty column.
    const int perClass = draw.value(QStringLiteral("representatives_per_class")).toInt();
    std::vector<QStringList> rows;
    for (const QJsonValue &v : draw.value(QStringLiteral("classes")).toArray()) {
        const QJsonObject c = v.toObject();
        // Each representative is shown with the row number as well as the name, so two people of
        // the same name can be told apart.
        QStringList reps;
        for (const QJsonValue &r : c.value(QStringLiteral("representatives")).toArray())
            reps << QStringLiteral("%1（序号%2）")
                        .arg(r.toObject().value(QStringLiteral("name")).toString())
                        .arg(r.toObject().value(QStringLiteral("row")).toInt());
        QStringList row{QStringLiteral("%1班").arg(c.value(QStringLiteral("class")).toInt()), str(c, "teacher")};
        if (perClass > 0)
            row << reps.join(QStringLiteral("、"));
        rows.push_back(row);
    }
    QStringList headers{QStringLiteral("班级"), QStringLiteral("班主任（班科任）")};
    if (perClass > 0)
        headers << QStringLiteral("家长代表（按抽取顺序）");
    doc.table(headers, rows);
    // The order of drawing concerns representatives only, so without them the line is left out.
    if (perClass > 0) {
        QStringList order;
        for (const QJsonValue &v : draw.value(QStringLiteral("drawing_order")).toArray())
            order << QStringLiteral("%1班").arg(v.toInt());
        doc.text(QStringLiteral("家长代表上台抽签的顺序：") + order.join(QStringLiteral("、")));
    }
}

} // namespace

PrintDocument rosterPaper(const TInst &inst, const publicdivision::TaskFingerprint &fingerprint)
{
    // The full task fingerprint goes in the footer and so appears on each page, which ties a loose
    // sheet to its task.
    PrintDocument doc(QStringLiteral("指纹 ") + fingerprint.taskHex());
    doc.title(QStringLiteral("名单公示"));
    doc.text(QStringLiteral("任务：%1    学生 %2 人    分 %3 个班")
                 .arg(inst.TaskBrief())
                 .arg(inst.Students()->Count())
                 .arg(inst.TrackCount()));
    doc.text(fingerprintLine(QStringLiteral("指纹"), fingerprint.task));
    doc.text(fingerprintLine(QStringLiteral("名单指纹"), fingerprint.list));
    doc.text(fingerprintLine(QStringLiteral("设置指纹"), fingerprint.settings));
    doc.text(QStringLiteral("分班当天，操作员当众核对本指纹；名单或设置有任何改动，指纹即不同。"));
    // Preset classes are shown here, before the division, so that they can be checked along with
    // the other columns.
    const auto columns = countingColumns(inst, true);
    std::vector<QStringList> rows;
    for (const auto &s : *inst.Students())
        rows.push_back(cellsOf(*s, columns));
    doc.table(titlesOf(columns), std::move(rows));
    return doc;
}

// Puts all classes in one document, each starting on a new page with its own title and signature
// lines. The page numbers in the footer run through the whole document and do not restart for a
// class.
PrintDocument classListsPaper(const TInst &inst, const QByteArray &resultFingerprint)
{
    PrintDocument doc(QStringLiteral("结果指纹 ") + QString::fromLatin1(resultFingerprint.toHex()));
    const auto columns = countingColumns(inst, false);
    QStringList headers{QStringLiteral("班内序号")};
    // The number within the class is not one of the student columns. It is put in front here and
    // again in each row below, so both places must keep it first.
    headers << titlesOf(columns);
    bool first = true;
    for (const auto &b : *inst.Bans()) {
        // Breaks go between classes only; one before the first class would leave an empty first
        // page.
        if (!first)
            doc.pageBreak();
        first = false;
        std::vector<const TStudent *> students;
        for (const auto &s : *inst.Students()) {
            // Classes are matched by pointer, and students keep their order from the task's list.
            // A student whose SettledBan() is none of these classes appears on no sheet.
            if (s->SettledBan() == b.get())
                students.push_back(s.get());
        }
        doc.title(QStringLiteral("%1 学生名单").arg(b->Name()));
        doc.text(QStringLiteral("任务：%1    共 %2 人").arg(inst.TaskBrief()).arg(students.size()));
        // Without categories the counts would be an empty line.
        if (inst.DSubjects()->Count() > 0)
            doc.text(categoryCounts(inst, students));
        std::vector<QStringList> rows;
        // rows.size() is read before the new row is added, so the numbers run 1, 2, 3 and restart
        // for each class.
        for (const TStudent *s : students)
            rows.push_back(QStringList{QString::number(rows.size() + 1)} + cellsOf(*s, columns));
        doc.table(headers, std::move(rows));
        doc.signatures({QStringLiteral("操作员"), QStringLiteral("监督员")});
    }
    return doc;
}

// Lays out the record of a division in the order it can be checked: fingerprints, draw and seed,
// class numbering, balance, then the teacher draw if there was one. The JSON is printed as it
// stands; no fingerprint or seed is worked out again here.
PrintDocument recordPaper(const QJsonObject &record)
{
    const QJsonObject f = record.value(QStringLiteral("fingerprints")).toObject();
    PrintDocument doc(QStringLiteral("结果指纹 ") + str(f, "result"));
    doc.title(QStringLiteral("分班记录"));
    doc.text(QStringLiteral("时间：%1").arg(str(record, "created")));
    doc.text(QStringLiteral("任务：%1").arg(str(record, "brief")));
    doc.text(QStringLiteral("程序版本：QuenorFB %1").arg(str(record, "program_version")));
    const QJsonArray classes = record.value(QStringLiteral("classes")).toArray();
    doc.text(QStringLiteral("学生 %1 人，分 %2 个班").arg(record.value(QStringLiteral("students")).toInt()).arg(classes.size()));
    doc.heading(QStringLiteral("指纹"));
    doc.text(QStringLiteral("指纹：%1（%2）").arg(str(f, "task_short"), str(f, "task")));
    doc.text(QStringLiteral("名单指纹：") + str(f, "list"));
    doc.text(QStringLiteral("设置指纹：") + str(f, "settings"));
    doc.text(QStringLiteral("结果指纹：%1（%2）").arg(str(f, "result_short"), str(f, "result")));

    const QJsonObject draw = record.value(QStringLiteral("draw")).toObject();
    addDraw(doc, draw, QStringLiteral("分班种子"));
    QStringList order;
    const QJsonArray classOrder = draw.value(QStringLiteral("class_order")).toArray();
    // The position in the array is the group and the value is the class number it received: [3, 1,
    // 2] prints as 第1组→3班，第2组→1班，第3组→2班.
    for (int g = 0; g < classOrder.size(); ++g)
        order << QStringLiteral("第%1组→%2班").arg(g + 1).arg(classOrder.at(g).toInt());
    doc.text(QStringLiteral("班级编号：") + order.join(QStringLiteral("，")));

    addBalance(doc, record.value(QStringLiteral("balance")).toObject());
    const QJsonObject teachers = record.value(QStringLiteral("teacher_draw")).toObject();
    // A missing "teacher_draw" reads as an empty object, so a record without that draw simply has
    // no such section.
    if (!teachers.isEmpty())
        addTeacherDraw(doc, teachers);
    doc.heading(QStringLiteral("核对"));
    doc.text(QStringLiteral("任何人可用 quenorfb verify 记录文件 名单文件 重新分班核对本记录。"));
    doc.signatures({QStringLiteral("操作员"), QStringLiteral("监督员"), QStringLiteral("监督员")});
    return doc;
}

// Lays out the record of students added after a division. It prints the fingerprints of the
// earlier task and result beside the new ones, so a reader can compare the earlier result with the
// one on the original record.
PrintDocument arrivalRecordPaper(const QJsonObject &record)
{
    const QJsonObject f = record.value(QStringLiteral("fingerprints")).toObject();
    PrintDocument doc(QStringLiteral("结果指纹 ") + str(f, "result"));
    doc.title(QStringLiteral("补录记录"));
    doc.text(QStringLiteral("时间：%1").arg(str(record, "created")));
    doc.text(QStringLiteral("原任务：%1（任务ID %2）").arg(str(record, "brief"), str(record, "task_id")));
    doc.text(QStringLiteral("程序版本：QuenorFB %1").arg(str(record, "program_version")));
    doc.text(QStringLiteral("原有学生 %1 人，补录新生 %2 人；原有学生均未调动")
                 .arg(record.value(QStringLiteral("students_before")).toInt())
                 .arg(record.value(QStringLiteral("newcomers")).toInt()));
    doc.heading(QStringLiteral("指纹"));
    doc.text(QStringLiteral("原任务指纹：") + str(f, "earlier_task"));
    doc.text(QStringLiteral("原分班结果指纹：") + str(f, "earlier_result"));
    doc.text(QStringLiteral("新生名单指纹：") + str(f, "newcomers"));
    doc.text(QStringLiteral("补录指纹：%1（%2）").arg(str(f, "task_short"), str(f, "task")));
    doc.text(QStringLiteral("结果指纹：%1（%2）").arg(str(f, "result_short"), str(f, "result")));
    doc.text(QStringLiteral("原分班结果指纹与原分班记录的结果指纹相同，即补录接在公布的分班结果之后。"));

    const QJsonObject o = record.value(QStringLiteral("options")).toObject();
    // Joins the column names stored under an option. An empty or missing list prints as "（按原任务）",
    // meaning the grouping of the original task applies, rather than leaving a gap in the
    // sentence.
    const auto columns = [&](const char *key) {
        QStringList names;
        for (const QJsonValue &v : o.value(QString::fromLatin1(key)).toArray())
            names << v.toString();
        return names.isEmpty() ? QStringLiteral("（按原任务）") : names.join(QStringLiteral("、"));
    };
    doc.heading(QStringLiteral("补录设置"));
    // The last three texts go into one arg() call, which fills their places in a single pass; with
    // separate calls a column name containing "%4" would be taken for a place to fill.
    doc.text(QStringLiteral("各班人数最多相差 %1 人；同班组依据：%2；互斥组依据：%3；同名同音分开：%4")
                 .arg(o.value(QStringLiteral("max_gap")).toInt())
                 .arg(columns("together_columns"), columns("apart_columns"),
                      o.value(QStringLiteral("homonyms")).toBool() ? QStringLiteral("是") : QStringLiteral("否")));
    addDraw(doc, record.value(QStringLiteral("draw")).toObject(), QStringLiteral("补录种子"));

    doc.heading(QStringLiteral("新生编入的班级"));
    std::vector<QStringList> placement;
    for (const QJsonValue &v : record.value(QStringLiteral("placement")).toArray()) {
        const QJsonObject p = v.toObject();
        placement.push_back({QString::number(p.value(QStringLiteral("row")).toInt()), str(p, "name"),
                             QStringLiteral("%1班").arg(p.value(QStringLiteral("class")).toInt())});
    }
    doc.table({QStringLiteral("新生名单序号"), QStringLiteral("姓名"), QStringLiteral("编入")}, std::move(placement));
    const QJsonArray before = record.value(QStringLiteral("sizes_before")).toArray();
    const QJsonArray after = record.value(QStringLiteral("sizes_after")).toArray();
    std::vector<QStringList> sizes;
    // Stops at the shorter list, so at() is never called past an end. Entry k belongs to class k +
    // 1: 40 before and 42 after at k = 0 give the row 1班, 40, 42.
    for (qsizetype k = 0; k < before.size() && k < after.size(); ++k)
        sizes.push_back({QStringLiteral("%1班").arg(k + 1), number(before.at(k).toDouble(), 0),
                         number(after.at(k).toDouble(), 0)});
    doc.table({QStringLiteral("班级"), QStringLiteral("补录前人数"), QStringLiteral("补录后人数")}, std::move(sizes));
    doc.text(QStringLiteral("评价 %1 → %2").arg(number(record.value(QStringLiteral("evaluation_before")).toDouble(), 4),
                                                 number(record.value(QStringLiteral("evaluation_after")).toDouble(), 4)));
    doc.heading(QStringLiteral("核对"));
    doc.text(QStringLiteral("任何人可用 quenorfb verify 补录记录文件 新生名单文件 从库中的原任务重新补录，核对本记录。"));
    doc.signatures({QStringLiteral("操作员"), QStringLiteral("监督员"), QStringLiteral("监督员")});
    return doc;
}

// Summarises one draw shared by many schools. Each entry of "schools" wraps a full division record
// under "record", from which the fingerprints, seed and sizes are taken. The footer carries the
// drawn numbers, since there is no single result fingerprint for all schools.
PrintDocument districtRecordPaper(const QJsonObject &record)
{
    const QJsonObject draw = record.value(QStringLiteral("draw")).toObject();
    const QString numbers = joinedNumbers(draw.value(QStringLiteral("numbers")).toArray());
    PrintDocument doc(QStringLiteral("抽取的号码 ") + numbers);
    doc.title(QStringLiteral("区县分班记录"));
    doc.text(QStringLiteral("时间：%1").arg(str(record, "when")));
    doc.text(QStringLiteral("程序版本：QuenorFB %1").arg(str(record, "version")));
    const QJsonArray schools = record.value(QStringLiteral("schools")).toArray();
    const QJsonArray failed = record.value(QStringLiteral("failed")).toArray();
    // The second part appears only if some schools failed: 12 divided and 1 failed print "分班 12
    // 所学校，1 所未分班", otherwise the sentence ends after the first count.
    doc.text(QStringLiteral("分班 %1 所学校%2").arg(schools.size()).arg(
        failed.isEmpty() ? QString() : QStringLiteral("，%1 所未分班").arg(failed.size())));
    doc.heading(QStringLiteral("公开抽号"));
    doc.text(QStringLiteral("抽取的号码：%1（%2），全区县一次抽取").arg(numbers, str(draw, "source")));
    // The rule is stored in the schools' own records, not in the shared draw, so it is read from
    // the first one. With no divided school there is none to read and the line is left out.
    if (!schools.isEmpty())
        doc.text(QStringLiteral("规则：") + str(schools.first().toObject().value(QStringLiteral("record")).toObject()
                                                     .value(QStringLiteral("draw")).toObject(),
                                                 "rule"));
    doc.text(QStringLiteral("每所学校的种子由该校的指纹与这组号码得出，与其他学校无关。"));

    doc.heading(QStringLiteral("各校指纹"));
    std::vector<QStringList> rows;
    for (const QJsonValue &v : schools) {
        const QJsonObject school = v.toObject().value(QStringLiteral("record")).toObject();
        const QJsonObject f = school.value(QStringLiteral("fingerprints")).toObject();
        // The number of classes is the length of the "classes" array. The table carries the short
        // fingerprints to keep its columns narrow.
        rows.push_back({str(v.toObject(), "school"), number(school.value(QStringLiteral("students")).toDouble(), 0),
                        number(double(school.value(QStringLiteral("classes")).toArray().size()), 0),
                        str(f, "task_short"), str(f, "result_short"),
                        number(school.value(QStringLiteral("draw")).toObject().value(QStringLiteral("engine_seed")).toDouble(), 0)});
    }
    doc.table({QStringLiteral("学校"), QStringLiteral("学生"), QStringLiteral("班数"), QStringLiteral("指纹"),
               QStringLiteral("结果指纹"), QStringLiteral("种子")},
              std::move(rows));
    // The full fingerprints follow as lines of text, because a table cell too wide for its column
    // would be cut and could not be compared.
    for (const QJsonValue &v : schools) {
        const QJsonObject f = v.toObject().value(QStringLiteral("record")).toObject().value(QStringLiteral("fingerprints")).toObject();
        doc.text(QStringLiteral("%1　指纹：%2").arg(str(v.toObject(), "school"), str(f, "task")));
        doc.text(QStringLiteral("%1　结果指纹：%2").arg(str(v.toObject(), "school"), str(f, "result")));
    }
    // Schools that were not divided are listed with the reason stored for them; the section is
    // dropped when there are none.
    if (!failed.isEmpty()) {
        doc.heading(QStringLiteral("未分班的学校"));
        std::vector<QStringList> reasons;
        for (const QJsonValue &v : failed)
            reasons.push_back({str(v.toObject(), "school"), str(v.toObject(), "reason")});
        doc.table({QStringLiteral("学校"), QStringLiteral("原因")}, std::move(reasons));
    }
    doc.heading(QStringLiteral("核对"));
    doc.text(QStringLiteral("任何人可用 quenorfb verify 记录文件 区县名单文件 重新分班核对本记录；各校班级名单见结果文件夹。"));
    doc.signatures({QStringLiteral("操作员"), QStringLiteral("监督员"), QStringLiteral("监督员")});
    return doc;
}

} // namespace fb::print
