#pragma once
// The fingerprint of everything that decides a division, posted before the day and shown on
// it, so that anyone can see the list and the settings were not changed afterwards.
//
// Three SHA-256 digests:
//  - list: over canonicalList() — the columns and the student records in list order;
//  - settings: over "QuenorFB-settings-v1\n" followed by the task's snapshot (TaskSnapshot.h)
//    as it stands before a division, its brief left empty (the brief names the file, which
//    decides nothing). The snapshot carries every setting the engine reads — class count,
//    segments, groups, presets, weights, the account's engine values — so a setting added to
//    it is covered here without a list of settings of our own;
//  - task: SHA-256("QuenorFB-fingerprint-v1\n" ‖ program version ‖ "\n" ‖ list hex ‖ "\n" ‖
//    settings hex): the fingerprint shown and the one the public draw is hashed with.
//
// canonicalList() is UTF-8 text, one line each, fields split by a tab:
//    QuenorFB-list-v1
//    columns <TAB> count, then per column: kind <TAB> name
//    students <TAB> count, then per student in list order: preset marker <TAB> preset class
//      (empty for none) <TAB> name, then each mark subject read from the list (empty for no
//      mark), each division subject's value, each note's value
// Texts are trimmed and a tab, line break or backslash in them written \t, \n, \\; marks in
// their shortest round-trip decimal form ("85", "92.5"), so a list saved again by another
// spreadsheet program gives the same text.

#include "model/Forward.h"

#include <QByteArray>
#include <QString>

namespace fb::publicdivision {

struct TaskFingerprint {
    QByteArray list;
    QByteArray settings;
    QByteArray task;

    QString listHex() const { return QString::fromLatin1(list.toHex()); }
    QString settingsHex() const { return QString::fromLatin1(settings.toHex()); }
    QString taskHex() const { return QString::fromLatin1(task.toHex()); }
};

// A text as canonicalList() writes it: trimmed, tab, line breaks and backslash escaped.
QString canonicalField(const QString &text);

QByteArray canonicalList(const TInst &inst);

// The task's fingerprint, divided or not (a divided task is read as it was before).
TaskFingerprint fingerprintTask(const TInst &inst, const QString &programVersion);

// The fingerprint of a division: SHA-256("QuenorFB-result-v1\n" ‖ task fingerprint hex ‖
// "\n" ‖ every student's class number (1-based) in list order, joined by ",").
QByteArray resultFingerprint(const TInst &inst, const QByteArray &taskFingerprint);

// The first 20 hex digits in 5 groups of 4: "3fa2-91c0-77de-0b15-c4e8".
QString shortFingerprint(const QByteArray &digest);

} // namespace fb::publicdivision
