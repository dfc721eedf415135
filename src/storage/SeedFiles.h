#pragma once
// Reading the seed data files. Both are UTF-8 text, one record a line, fields separated by
// tabs, with a header line naming the fields; blank lines and lines starting with '#' are
// skipped.
//
// Field-name rules (data/import/default-rules.tsv), in priority order:
//   ItemIndex  Flag  FlagPos  DefaultFieldKind  NoFlagWhenNotXBWB  Enabled
// ItemIndex counts the rules from 0 in file order.
// FlagPos is 等于/开头为/结尾为/包含, DefaultFieldKind a field kind's word (姓名, 预设班级,
// 预设标识, 分值, 分类, 备注 …), the two switches 1 or 0.
//
// Usual readings (data/names/usual_readings.tsv, the names library's format):
//   HC  作姓常用音  作名常用音
// one line per character; a reading in the pronunciation table's form (ZHang, Lv) or empty.

#include "common/Result.h"
#include "storage/UserRecords.h"

#include <QList>
#include <QString>

namespace fb::storage {

// Parsing errors name the source and the line: "default-rules.tsv:12: ...".
Result<QList<FNMRuleRow>> parseRulesTsv(const QString &text, const QString &sourceName);
Result<QList<UsualReadingRow>> parseUsualReadingsTsv(const QString &text, const QString &sourceName);

// The same from a file.
Result<QList<FNMRuleRow>> readRulesFile(const QString &path);
Result<QList<UsualReadingRow>> readUsualReadingsFile(const QString &path);

// Checks shared with the saves: a message naming the first bad row (1-based), or ok.
Status checkRuleRows(const QList<FNMRuleRow> &rows);
Status checkUsualReadingRows(const QList<UsualReadingRow> &rows);

} // namespace fb::storage
