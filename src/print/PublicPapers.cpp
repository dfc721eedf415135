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

QStringList cellsOf(const TStudent &s, const std::vector<results::StudentViewColumn> &columns)
{
    QStringList cells;
    for (const auto &c : columns)
        cells << cellText(results::studentViewValue(s, c));
    return cells;
}

QString fingerprintLine(const QString &label, const QByteArray &digest)
{
    return QStringLiteral("%1：%2（%3）").arg(label, shortFingerprint(digest), QString::fromLatin1(digest.toHex()));
}

// "性别：男 19，女 19；残疾：无 36，听力 1，肢体 1"
QString categoryCounts(const TInst &inst, const std::vector<const TStudent *> &students)
{
    QStringList parts;
    for (const auto &d : *inst.DSubjects()) {
        std::vector<std::pair<QString, int>> counts;
        for (const TStudent *s : students) {
            const QString value = s->DSubjects()[std::size_t(d->Index())].DivisionedItemAsString;
            auto it = std::find_if(counts.begin(), counts.end(), [&](const auto &c) { return c.first == value; });
            if (it == counts.end())
                counts.emplace_back(value, 1);
            else
                ++it->second;
        }
        QStringList values;
        for (const auto &[value, n] : counts)
            values << QStringLiteral("%1 %2").arg(value.isEmpty() ? QStringLiteral("（空）") : value).arg(n);
        parts << d->Name() + QStringLiteral("：") + values.join(QStringLiteral("，"));
    }
    return parts.join(QStringLiteral("；"));
}

QString str(const QJsonObject &o, const char *key)
{
    return o.value(QString::fromLatin1(key)).toString();
}

// At most `decimals` places, trailing zeros dropped: "0.379", "37", "6.924".
QString number(double v, int decimals = 3)
{
    QString text = QLocale::c().toString(v, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString joinedNumbers(const QJsonArray &a)
{
    QStringList parts;
    for (const QJsonValue &v : a)
        parts << number(v.toDouble(), 0);
    return parts.join(QLatin1Char(','));
}

void addBalance(PrintDocument &doc, const QJsonObject &balance)
{
    doc.heading(QStringLiteral("各班人数与均衡情况"));
    QStringList headers;
    for (const QJsonValue &t : balance.value(QStringLiteral("columns")).toArray())
        headers << t.toString().replace(QLatin1Char('|'), QLatin1Char(' '));
    std::vector<QStringList> rows;
    for (const QJsonValue &r : balance.value(QStringLiteral("rows")).toArray()) {
        QStringList cells;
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

void addTeacherDraw(PrintDocument &doc, const QJsonObject &draw)
{
    doc.heading(QStringLiteral("班主任抽签"));
    doc.text(QStringLiteral("抽取的号码：%1（%2）").arg(joinedNumbers(draw.value(QStringLiteral("numbers")).toArray()),
                                                       str(draw, "source")));
    doc.text(QStringLiteral("规则：") + str(draw, "rule"));
    doc.text(QStringLiteral("摘要：") + str(draw, "digest"));
    const int perClass = draw.value(QStringLiteral("representatives_per_class")).toInt();
    std::vector<QStringList> rows;
    for (const QJsonValue &v : draw.value(QStringLiteral("classes")).toArray()) {
        const QJsonObject c = v.toObject();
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
    const auto columns = countingColumns(inst, true);
    std::vector<QStringList> rows;
    for (const auto &s : *inst.Students())
        rows.push_back(cellsOf(*s, columns));
    doc.table(titlesOf(columns), std::move(rows));
    return doc;
}

PrintDocument classListsPaper(const TInst &inst, const QByteArray &resultFingerprint)
{
    PrintDocument doc(QStringLiteral("结果指纹 ") + QString::fromLatin1(resultFingerprint.toHex()));
    const auto columns = countingColumns(inst, false);
    QStringList headers{QStringLiteral("班内序号")};
    headers << titlesOf(columns);
    bool first = true;
    for (const auto &b : *inst.Bans()) {
        if (!first)
            doc.pageBreak();
        first = false;
        std::vector<const TStudent *> students;
        for (const auto &s : *inst.Students()) {
            if (s->SettledBan() == b.get())
                students.push_back(s.get());
        }
        doc.title(QStringLiteral("%1 学生名单").arg(b->Name()));
        doc.text(QStringLiteral("任务：%1    共 %2 人").arg(inst.TaskBrief()).arg(students.size()));
        if (inst.DSubjects()->Count() > 0)
            doc.text(categoryCounts(inst, students));
        std::vector<QStringList> rows;
        for (const TStudent *s : students)
            rows.push_back(QStringList{QString::number(rows.size() + 1)} + cellsOf(*s, columns));
        doc.table(headers, std::move(rows));
        doc.signatures({QStringLiteral("操作员"), QStringLiteral("监督员")});
    }
    return doc;
}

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
    doc.heading(QStringLiteral("公开抽号与种子的推导"));
    doc.text(QStringLiteral("抽取的号码：%1（%2）").arg(joinedNumbers(draw.value(QStringLiteral("numbers")).toArray()),
                                                       str(draw, "source")));
    doc.text(QStringLiteral("规则：") + str(draw, "rule"));
    doc.text(QStringLiteral("摘要：") + str(draw, "digest"));
    doc.text(QStringLiteral("分班种子：") + number(draw.value(QStringLiteral("engine_seed")).toDouble(), 0));
    QStringList order;
    const QJsonArray classOrder = draw.value(QStringLiteral("class_order")).toArray();
    for (int g = 0; g < classOrder.size(); ++g)
        order << QStringLiteral("第%1组→%2班").arg(g + 1).arg(classOrder.at(g).toInt());
    doc.text(QStringLiteral("班级编号：") + order.join(QStringLiteral("，")));

    addBalance(doc, record.value(QStringLiteral("balance")).toObject());
    const QJsonObject teachers = record.value(QStringLiteral("teacher_draw")).toObject();
    if (!teachers.isEmpty())
        addTeacherDraw(doc, teachers);
    doc.heading(QStringLiteral("核对"));
    doc.text(QStringLiteral("任何人可用 quenorfb verify 记录文件 名单文件 重新分班核对本记录。"));
    doc.signatures({QStringLiteral("操作员"), QStringLiteral("监督员"), QStringLiteral("监督员")});
    return doc;
}

} // namespace fb::print
