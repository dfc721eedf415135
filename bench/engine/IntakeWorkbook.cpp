// quenorfb-intake-workbook: writes one of the benchmark's generated intakes as the student
// list a school would hand in, to time `quenorfb divide` on it end to end.
//
//   quenorfb-intake-workbook STUDENTS CLASSES OUT.xlsx|OUT.xls [--subjects N] [--seed N]
//
// Columns: 序号, 姓名, 性别, 住宿, the subjects, 总分, 预设标识, 预设班级. The marks, categories
// and presets are those of the benchmark's intake of the same shape and seed; the names are
// drawn from common surnames and given-name characters (polyphonic ones included), so that
// the name readings cost what they cost on a real list.

#include "model/TDSubject.h"
#include "model/TMSubject.h"
#include "model/TStudent.h"
#include "support/IntakeGenerator.h"
#include "workbook/Workbook.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <random>

using namespace fb;

namespace {

const char *const kUsage = "usage: quenorfb-intake-workbook STUDENTS CLASSES OUT.xlsx|OUT.xls [--subjects N] [--seed N]\n";

int fail(const QString &message)
{
    std::fprintf(stderr, "quenorfb-intake-workbook: %s\n%s", qPrintable(message), kUsage);
    return 2;
}

QString nameOf(std::mt19937_64 &draw)
{
    static const QString surnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史黎贺顾毛郝龚邵万钱覃武戴孔汤庞樊兰殷施陶洪翟安颜倪严牛温芦季俞章鲁葛伍申尤毕聂柴焦向柳邢岳齐梅莫庄辛管祝左涂谷祁时舒耿牟卜路詹关苗凌费纪靳盛童欧甄项曲成游阳裴席卫查屈鲍位覃霍翁隋植甘景薄单包司柏宁柯阮桂闵解强丛华车冉房边辜吉饶刁瞿戚丘古米池滕晋苑邬臧畅宫来苟全褚廉简娄盖符奚木穆党燕郎邸冀谈姬屠连郜晏栾郁商蒙计喻揭窦迟宇敖糜鄢冷卓花艾蓝都巩稽井练仲乐虞卞封竺冼原官衣楚佟栗匡宗应台巫鞠桑荆谌银扬明沙薄伏岑习胥保和蔺");
    static const QString given = QStringLiteral("伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华玉兰萍红鹏飞宇浩然子轩梓涵欣怡佳琪思雨俊杰博文嘉乐晨曦天佑若汐一诺梦瑶雅婷志强建国长乐重阳朝晖行远乐乐和平");
    QString name(surnames[qsizetype(draw() % std::uint64_t(surnames.size()))]);
    const int length = draw() % 3 == 0 ? 1 : 2;
    for (int i = 0; i < length; ++i)
        name += given[qsizetype(draw() % std::uint64_t(given.size()))];
    return name;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QStringList positional;
    test::IntakeShape shape;
    for (qsizetype i = 0; i < args.size(); ++i) {
        bool ok = true;
        if (args[i] == QLatin1String("--subjects") && i + 1 < args.size())
            shape.subjects = args[++i].toInt(&ok);
        else if (args[i] == QLatin1String("--seed") && i + 1 < args.size())
            shape.seed = args[++i].toULongLong(&ok);
        else if (args[i].startsWith(QLatin1String("--")))
            return fail(QStringLiteral("unknown option %1").arg(args[i]));
        else
            positional << args[i];
        if (!ok)
            return fail(QStringLiteral("%1 needs a number").arg(args[i - 1]));
    }
    if (positional.size() != 3)
        return fail(QStringLiteral("three arguments expected"));
    bool studentsOk = false;
    bool classesOk = false;
    shape.students = positional[0].toInt(&studentsOk);
    shape.classes = positional[1].toInt(&classesOk);
    if (!studentsOk || !classesOk || shape.students < 1 || shape.classes < 1 || shape.subjects < 1 || shape.subjects > 9)
        return fail(QStringLiteral("STUDENTS and CLASSES must be positive, --subjects 1 to 9"));

    const std::unique_ptr<TInst> inst = test::generateIntake(shape, EngineSettings{});
    std::mt19937_64 draw(shape.seed);

    workbook::Workbook book;
    workbook::Worksheet *sheet = book.addSheet(QStringLiteral("学生名单"));
    QStringList titles{QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("住宿")};
    const TMSubjects &subjects = *inst->MSubjects();
    for (const auto &subject : subjects)
        titles << subject->Name();
    titles << QStringLiteral("预设标识") << QStringLiteral("预设班级");
    for (int c = 0; c < titles.size(); ++c)
        sheet->setText(0, c, titles[c]);
    int row = 1;
    for (const auto &student : *inst->Students()) {
        int c = 0;
        sheet->setNumber(row, c++, row);
        sheet->setText(row, c++, nameOf(draw));
        for (const TStudentDSubject &d : student->DSubjects())
            sheet->setText(row, c++, d.DivisionedItemAsString);
        for (const TStudentMSubject &m : student->MSubjects())
            sheet->setNumber(row, c++, m.MarkValue);
        if (student->BWK() != bwkUnmeaning) {
            sheet->setText(row, c, student->BWK() == bwkForced ? QStringLiteral("限定") : QStringLiteral("优先"));
            sheet->setNumber(row, c + 1, student->WantBanSN1());
        }
        ++row;
    }
    sheet->setFrozenRows(1);
    if (!book.save(positional[2]))
        return fail(book.errorString());
    std::printf("%d students, %d classes, %d subjects: %s\n", shape.students, shape.classes, shape.subjects,
                qPrintable(positional[2]));
    return 0;
}
