#pragma once
// Messages for families, for a school's SMS platform: one row per student with the phone
// number and a text made from an editable template.
//
// A template names fields in braces: {姓名}, {班级}, {班主任}, and any note column of the task
// by its name ({考号}, {家长电话}…). Everything else is copied as written.

#include "common/Result.h"
#include "family/FamilyNotices.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace fb::family {

// The template used when none is given; with teachers known, the one naming the 班主任.
QString defaultMessageTemplate(bool withTeacher);

struct MessageList {
    QByteArray csv;                  // UTF-8 with a byte-order mark, CRLF rows, quoted as RFC 4180
    int rows = 0;
    std::vector<int> withoutPhone;   // serial numbers of students left out for lack of a number
};

// The message list. `noteNames` are the task's note names by note index; `phoneColumn` must
// be one of them. Columns: 序号, 姓名, 班级, 电话, 短信内容. Fails when the phone column or a
// field the template names does not exist, when the template names {班主任} but a student's
// class has none, or when the template leaves a brace unclosed.
Result<MessageList> messageList(const std::vector<StudentNotice> &notices, const QStringList &noteNames,
                                const QString &phoneColumn, const QString &messageTemplate);

} // namespace fb::family
