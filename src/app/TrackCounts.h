#pragma once
// The class counts (轨数) a teacher may ask for, and what the windows say about one that
// cannot be divided: the menu of usual counts, the new-task wizard and the division run all
// refuse with the same words, naming the limit.

#include <QString>

namespace fb::app {

inline constexpr int kMinTrackCount = 2;
// More than any school's grade; a typing slip (1000 for 10) is caught before it costs a run.
inline constexpr int kMaxTrackCount = 99;

// "“0”不是有效的班数：班数须为 2 到 99 之间的整数。"
inline QString InvalidTrackCountText(const QString &entry)
{
    return QStringLiteral("“%1”不是有效的班数：班数须为 %2 到 %3 之间的整数。")
        .arg(entry.trimmed())
        .arg(kMinTrackCount)
        .arg(kMaxTrackCount);
}

// "名单共有 600 名学生，不能分成 1000 个班：班数不能多于学生人数（最多 600 个班）。"
inline QString TooManyTracksText(int students, int tracks)
{
    return QStringLiteral("名单共有 %1 名学生，不能分成 %2 个班：班数不能多于学生人数（最多 %1 个班）。")
        .arg(students)
        .arg(tracks);
}

// Why a new task of `tracks` classes cannot be made of `students` students; empty when it can.
inline QString TrackCountRefusal(int tracks, int students)
{
    if (tracks < kMinTrackCount || tracks > kMaxTrackCount)
        return InvalidTrackCountText(QString::number(tracks));
    if (tracks > students)
        return TooManyTracksText(students, tracks);
    return {};
}

} // namespace fb::app
