/*
 * Builds the CSV list from which the school sends text messages to families. The template is
 * parsed once into fixed texts and fields, so a mistake in it is reported before any student is
 * handled. For each notice the phone cell is then reduced to its mobile numbers, the pieces are
 * joined into that student's message, and one row is written per number. Students without a usable
 * number or a class are left out and listed by serial number.
 */
#include "family/ParentMessages.h"

#include <QRegularExpression>

#include <utility>

namespace fb::family {
namespace {

// A field as RFC 4180 quotes it. A text that a spreadsheet program would take for a formula
// (=, +, -, @ first) gets a ' in front: the list is opened to be looked over before it is
// sent, and a hostile name must not run there.
QString csvField(const QString &field)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    // The apostrophe is added before the quoting test, so both can apply: =1,2 becomes "'=1,2"
    // with the quotes around it.
    const QString text = !field.isEmpty() && formulaStarts.contains(field.front()) ? QLatin1Char('\'') + field : field;
    if (!text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    // Quotes inside are doubled before the outer pair is added: a"b is written "a""b".
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// One template field: a fixed text, or a field of the student by name.
struct Piece {
    // The literal text, or the name of the field when field is true.
    QString text;
    bool field = false;
};

// Accepts the full-width brace too, which Chinese input methods produce.
bool isOpenBrace(QChar c)
{
    return c == QLatin1Char('{') || c == QChar(0xFF5B);
}

bool isCloseBrace(QChar c)
{
    return c == QLatin1Char('}') || c == QChar(0xFF5D);
}

// Walks the template once, gathering fixed text until a field begins: "{姓名}你好" gives the field 姓名
// and then the text 你好. Braces cannot be nested or escaped, so none can appear in the fixed text
// of a message.
Result<std::vector<Piece>> parseTemplate(const QString &templ, const QStringList &noteNames)
{
    static const QStringList own{QStringLiteral("姓名"), QStringLiteral("班级"), QStringLiteral("班主任")};
    if (templ.trimmed().isEmpty())
        return Status::error(QStringLiteral("短信模板是空的，请写上短信内容"));
    std::vector<Piece> pieces;
    QString text;
    for (qsizetype at = 0; at < templ.size(); ++at) {
        const QChar c = templ.at(at);
        // Closing braces that belong to a field are skipped by the loop below, so one met here has
        // no partner. Positions in messages count from 1.
        if (isCloseBrace(c))
            return Status::error(QStringLiteral("短信模板第 %1 个字符处的“%2”没有配对的“{”").arg(at + 1).arg(c));
        if (!isOpenBrace(c)) {
            text += c;
            continue;
        }
        qsizetype close = at + 1;
        // Stops at an opening brace as well, so in "{姓名{班级}" the first brace is reported instead
        // of swallowing the second field.
        while (close < templ.size() && !isCloseBrace(templ.at(close)) && !isOpenBrace(templ.at(close)))
            ++close;
        if (close == templ.size() || isOpenBrace(templ.at(close)))
            return Status::error(QStringLiteral("短信模板第 %1 个字符处的“%2”没有配对的“}”").arg(at + 1).arg(c));
        // Blanks around the name are allowed: "{ 姓名 }" is the same field.
        const QString name = templ.mid(at + 1, close - at - 1).trimmed();
        if (!own.contains(name) && !noteNames.contains(name))
            return Status::error(QStringLiteral("短信模板中的 {%1} 不是可用的字段；可用：%2")
                                     .arg(name, (own + noteNames).join(QStringLiteral("、"))));
        // The exchange hands over the gathered text and empties it for the stretch after this
        // field.
        if (!text.isEmpty())
            pieces.push_back({std::exchange(text, QString()), false});
        pieces.push_back({name, true});
        // The loop's increment then steps past the closing brace.
        at = close;
    }
    if (!text.isEmpty())
        pieces.push_back({text, false});
    return pieces;
}

// A mobile number from the digits of one part of a phone cell; empty when they make none.
QString mobileNumber(QString digits)
{
    // The country code is cut only when the length fits exactly: 86 and eleven digits make 13,
    // 0086 and eleven make 15. A plus sign is already gone, as only digits arrive here.
    if (digits.size() == 13 && digits.startsWith(QLatin1String("86")))
        digits.remove(0, 2);
    else if (digits.size() == 15 && digits.startsWith(QLatin1String("0086")))
        digits.remove(0, 4);
    // Eleven digits, the first 1 and the second 3 to 9. The size test comes first and guards the
    // two reads.
    const bool mobile = digits.size() == 11 && digits.at(0) == QLatin1Char('1') && digits.at(1) >= QLatin1Char('3');
    return mobile ? digits : QString();
}

} // namespace

// Reads every mobile number of one cell, in order and without repeats. NFKC first turns full-width
// digits, commas and slashes into their ASCII forms, so both ways of writing are split and read
// alike.
PhoneCell mobileNumbers(const QString &cell)
{
    static const QRegularExpression parts(QStringLiteral("[/,;、|\\n]"));
    PhoneCell out;
    bool someDigits = false;
    for (const QString &part : cell.normalized(QString::NormalizationForm_KC).split(parts)) {
        QString digits;
        // Drops blanks, dashes and words inside a part, so a number written in groups still comes
        // out whole.
        for (const QChar c : part)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                digits += c;
        someDigits = someDigits || !digits.isEmpty();
        if (const QString number = mobileNumber(digits); !number.isEmpty() && !out.numbers.contains(number))
            out.numbers << number;
    }
    // Marks a cell that has digits but yields no mobile number. An empty cell, or one with words
    // only, is not bad, and neither is one with at least one good number.
    out.bad = someDigits && out.numbers.isEmpty();
    return out;
}

// Choose the form with the teacher only when every class to be written has one: messageList fails
// at the first missing teacher.
QString defaultMessageTemplate(bool withTeacher)
{
    return withTeacher ? QStringLiteral("{姓名}同学已编入{班级}，班主任{班主任}。请按学校通知的时间到校报到。")
                       : QStringLiteral("{姓名}同学已编入{班级}。请按学校通知的时间到校报到。");
}

Result<MessageList> messageList(const std::vector<StudentNotice> &notices, const QStringList &noteNames,
                                const QString &phoneColumn, const QString &messageTemplate)
{
    // noteNames must be in the order of StudentNotice::notes, as the position found here is used
    // as the index into each student's notes.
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
        const QString cell = n.notes.value(phoneNote).trimmed();
        const PhoneCell phone = mobileNumbers(cell);
        // A student with a good number but no class also lands in withoutPhone. badPhone adds the
        // cell's text for those whose digits made no number.
        if (phone.numbers.isEmpty() || n.className.isEmpty()) {
            list.withoutPhone.push_back(n.sn1);
            if (phone.bad)
                list.badPhone.emplace_back(n.sn1, cell);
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
                // One missing teacher stops the whole list, so no message goes out with a gap.
                // Students skipped above do not count.
                if (n.teacher.isEmpty())
                    return Status::error(QStringLiteral("短信模板写了 {班主任}，但%1还没有班主任（先做班主任抽签，或改用不含班主任的模板）")
                                             .arg(n.className));
                text += n.teacher;
            } else
                text += n.notes.value(noteNames.indexOf(p.text));
        }
        // Two numbers in a cell give two rows with the same text, so rows counts messages and not
        // students. The number needs no csvField, being digits only.
        for (const QString &number : phone.numbers) {
            csv += QStringList{QString::number(n.sn1), csvField(n.name), csvField(n.className), number, csvField(text)}
                       .join(QLatin1Char(','))
                + QStringLiteral("\r\n");
            ++list.rows;
        }
    }
    // Not one number: the column named is most likely the wrong one.
    if (list.rows == 0)
        return Status::error(QStringLiteral("列“%1”中没有一名学生有手机号码，短信清单无从写起；请检查电话所在的列")
                                 .arg(phoneColumn));
    // The UTF-8 byte order mark lets spreadsheet programs recognise the encoding; without it
    // Chinese text may open garbled.
    list.csv = QByteArrayLiteral("\xEF\xBB\xBF") + csv.toUtf8();
    return list;
}

} // namespace fb::family
