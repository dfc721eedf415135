#include "family/ParentMessages.h"

namespace fb::family {
namespace {

QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// One template field: a fixed text, or a field of the student by name.
struct Piece {
    QString text;
    bool field = false;
};

Result<std::vector<Piece>> parseTemplate(const QString &templ, const QStringList &noteNames)
{
    static const QStringList own{QStringLiteral("姓名"), QStringLiteral("班级"), QStringLiteral("班主任")};
    std::vector<Piece> pieces;
    qsizetype at = 0;
    while (at < templ.size()) {
        const qsizetype open = templ.indexOf(QLatin1Char('{'), at);
        if (open < 0) {
            pieces.push_back({templ.mid(at), false});
            break;
        }
        const qsizetype close = templ.indexOf(QLatin1Char('}'), open);
        if (close < 0)
            return Status::error(QStringLiteral("短信模板第 %1 个字符处的“{”没有配对的“}”").arg(open + 1));
        if (open > at)
            pieces.push_back({templ.mid(at, open - at), false});
        const QString name = templ.mid(open + 1, close - open - 1).trimmed();
        if (!own.contains(name) && !noteNames.contains(name))
            return Status::error(QStringLiteral("短信模板中的 {%1} 不是可用的字段；可用：%2")
                                     .arg(name, (own + noteNames).join(QStringLiteral("、"))));
        pieces.push_back({name, true});
        at = close + 1;
    }
    return pieces;
}

} // namespace

QString defaultMessageTemplate(bool withTeacher)
{
    return withTeacher ? QStringLiteral("{姓名}同学已编入{班级}，班主任{班主任}。请按学校通知的时间到校报到。")
                       : QStringLiteral("{姓名}同学已编入{班级}。请按学校通知的时间到校报到。");
}

Result<MessageList> messageList(const std::vector<StudentNotice> &notices, const QStringList &noteNames,
                                const QString &phoneColumn, const QString &messageTemplate)
{
    const qsizetype phoneNote = noteNames.indexOf(phoneColumn);
    if (phoneNote < 0)
        return Status::error(noteNames.isEmpty()
                                 ? QStringLiteral("任务中没有备注列，找不到电话列“%1”").arg(phoneColumn)
                                 : QStringLiteral("任务中没有列“%1”；可选的列：%2")
                                       .arg(phoneColumn, noteNames.join(QStringLiteral("、"))));
    auto pieces = parseTemplate(messageTemplate, noteNames);
    if (!pieces)
        return pieces.status();

    MessageList list;
    QString csv = QStringLiteral("序号,姓名,班级,电话,短信内容\r\n");
    for (const StudentNotice &n : notices) {
        const QString phone = n.notes.value(phoneNote).trimmed();
        if (phone.isEmpty() || n.className.isEmpty()) {
            list.withoutPhone.push_back(n.sn1);
            continue;
        }
        QString text;
        for (const Piece &p : *pieces) {
            if (!p.field)
                text += p.text;
            else if (p.text == QStringLiteral("姓名"))
                text += n.name;
            else if (p.text == QStringLiteral("班级"))
                text += n.className;
            else if (p.text == QStringLiteral("班主任")) {
                if (n.teacher.isEmpty())
                    return Status::error(QStringLiteral("短信模板写了 {班主任}，但%1还没有班主任（先做班主任抽签，或改用不含班主任的模板）")
                                             .arg(n.className));
                text += n.teacher;
            } else
                text += n.notes.value(noteNames.indexOf(p.text));
        }
        csv += QStringList{QString::number(n.sn1), csvField(n.name), csvField(n.className), csvField(phone),
                           csvField(text)}
                   .join(QLatin1Char(','))
            + QStringLiteral("\r\n");
        ++list.rows;
    }
    list.csv = QByteArrayLiteral("\xEF\xBB\xBF") + csv.toUtf8();
    return list;
}

} // namespace fb::family
