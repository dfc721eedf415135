#pragma once
// The account's commands of the main window: the system menu's 修改密码, 常用分班轨数设置,
// 导入字段识别规则, 异常分值警示, 显示预设班级, 多音字常用音, 启用极限性能模式 and 关于, and the
// header's 留言 button. Each talks to the store of the logged-in account and keeps the
// in-memory account record in step with what the store holds.

#include <QList>
#include <QString>
#include <QStringList>

namespace fb::app {

class TFormMain;

// Enables and connects the commands above on `mainForm`.
void installAccountCommands(TFormMain &mainForm);

// The track counts of a text separated by commas (either kind), in order: every piece that
// is an integer from 2 to 99 (blanks around it allowed). Each other non-empty piece adds a
// sentence naming it and the limit to `faults` (may be null) and is left out.
QList<int> ParseMenuedTracks(const QString &text, QStringList *faults = nullptr);

} // namespace fb::app
