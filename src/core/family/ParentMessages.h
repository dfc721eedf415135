#pragma once
// Messages for families, for a school's SMS platform: one row per student with the phone
// number and a text made from an editable template.
//
// A template names fields in braces: {姓名}, {班级}, {班主任}, and any note column of the task
// by its name ({考号}, {家长电话}…); full-width braces ｛姓名｝, as a Chinese input method types
// them, count as braces. Everything else is copied as written.

#include "common/Result.h"
#include "family/FamilyNotices.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace fb::family {

// The template used when none is given; with teachers known, the one naming the 班主任.
QString defaultMessageTemplate(bool withTeacher);

// The mobile numbers a cell of the phone column holds, as an SMS platform takes them: 11
// digits, a 1 first. Only a part's digits count (blanks, dashes, brackets and words such as
// 父亲 are passed over), full-width ones folded, a leading 86 or 0086 taken off; parts are split
// at / , ; 、 | or a line break. A part whose digits make no mobile number (a landline, one
// too short) is passed over beside a mobile number; a cell with digits and no mobile number
// is `bad`. A cell without any digit ("无") holds no number and is not bad.
struct PhoneCell {
    QStringList numbers;  // in the cell's order, each once
    bool bad = false;
};
PhoneCell mobileNumbers(const QString &cell);

struct MessageList {
    QByteArray csv;                  // UTF-8 with a byte-order mark, CRLF rows, quoted as RFC 4180;
                                     // a text a spreadsheet would take for a formula gets a ' first
    int rows = 0;                    // messages: a student with two mobile numbers has two
    std::vector<int> withoutPhone;   // serial numbers of students left out for lack of a mobile number
    // Of those, the ones whose cell holds digits but no mobile number, with the cell's text.
    std::vector<std::pair<int, QString>> badPhone;
};

// The message list. `noteNames` are the task's note names by note index; `phoneColumn` must
// be one of them. Columns: 序号, 姓名, 班级, 电话, 短信内容; one row per mobile number. Fails
// when the phone column or a field the template names does not exist, when the template names
// {班主任} but a student's class has none, when the template leaves a brace unpaired or has
// no text at all, and when not one student has a mobile number.
Result<MessageList> messageList(const std::vector<StudentNotice> &notices, const QStringList &noteNames,
                                const QString &phoneColumn, const QString &messageTemplate);

} // namespace fb::family
